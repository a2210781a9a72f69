/*
 * Checks that file URLs made by the program's own helpers are the same as those Qt makes from the
 * plain path. The tests cover whole paths, a name appended to a folder, and a listing that reuses
 * URLs from an earlier one. They work on text alone, so none of the paths has to exist.
 */
#include "Base/FileUrl.h"
#include "Base/ChildUrls.h"
#include "Base/FileUrls.h"

#include <gtest/gtest.h>

namespace
{

TEST(FileUrlTest, MakesTheSameUrlAsQt)
{
    const QString paths[] = {
        QStringLiteral("/home/me/Desktop/report.pdf"),
        QStringLiteral("/home/me/Desktop/50% off.pdf"),
        QStringLiteral("/home/me/Desktop/%41%2F.txt"),
        QStringLiteral("/home/me/Desktop/a#b?c;d=e&f.png"),
        QStringLiteral("/home/me/Desktop/[x] {y} <z> `q` ^|\\\".txt"),
        QStringLiteral("/home/me/Desktop/tab\tand\nnewline"),
        QStringLiteral("/home/me/Desktop/Caf\u00E9 \u212A \U0001F600.jpg"),
        QStringLiteral("/home/me/Desktop/a:b@c.txt"),
        QStringLiteral("/home/me/Desktop/"),
        QStringLiteral("/"),
        QStringLiteral("//server/share/file.txt"),
        QStringLiteral("relative/file.txt"),
        QStringLiteral("C:/file.txt"),
        QString(),
    };
    for (const QString& path : paths) {
        const QUrl expected = QUrl::fromLocalFile(path);
        const QUrl made = FileUrl::of(path);
        EXPECT_EQ(made, expected) << path.toStdString();
        // The encoded text is compared as well, so a difference in escaping shows up directly in
        // the message.
        EXPECT_EQ(made.toString(QUrl::FullyEncoded), expected.toString(QUrl::FullyEncoded)) << path.toStdString();
        EXPECT_EQ(made.toLocalFile(), expected.toLocalFile()) << path.toStdString();
        EXPECT_EQ(made.isLocalFile(), expected.isLocalFile()) << path.toStdString();
    }
}

// Folds, their items and moved files are matched by URL, so a URL built from a folder and a
// name must be the very URL of the path, whatever the name holds.
TEST(FileUrlTest, AppendingGivesTheLocalFileUrlOfThePath)
{
    const QString names[] = {
        QStringLiteral("report.pdf"),
        QStringLiteral("50% off.pdf"),
        QStringLiteral("%41%2F.txt"),
        QStringLiteral("a#b?c;d=e&f.png"),
        QStringLiteral("[x] {y} <z> `q` ^|\\\".txt"),
        QStringLiteral("tab\tand\nnewline"),
        QStringLiteral("Caf\u00E9 \u212A \U0001F600.jpg"),
    };
    // The second folder holds a percent sign and a hash, so the base needs escaping and not just
    // the name.
    for (const QString& folder : { QStringLiteral("/home/me/Desktop"), QStringLiteral("/home/me/50% #1") }) {
        for (const QString& name : names) {
            const QUrl expected = QUrl::fromLocalFile(folder + QLatin1Char('/') + name);
            // A base with a trailing slash and one without must give the same URL, with one slash
            // before the name.
            for (const QUrl& base : { QUrl::fromLocalFile(folder), QUrl::fromLocalFile(folder + QLatin1Char('/')) }) {
                const QUrl made = FileUrls::appending(base, name);
                EXPECT_EQ(made, expected) << base.toString().toStdString() << " " << name.toStdString();
                EXPECT_EQ(FileUrls::lastComponent(made), name) << name.toStdString();
                // The parent comes back without a trailing slash, even when the base had one.
                EXPECT_EQ(FileUrls::parent(made), QUrl::fromLocalFile(folder)) << name.toStdString();
            }
        }
    }
    // The root already ends in a slash. Adding another would give "//a b", where the name would be
    // read as a host.
    EXPECT_EQ(FileUrls::appending(QUrl::fromLocalFile(QStringLiteral("/")), QStringLiteral("a b")),
        QUrl::fromLocalFile(QStringLiteral("/a b")));
}

// A listing lends the URLs its folder's previous listing formed to the same names, in whatever
// order they come now, and forms every other one afresh.
TEST(FileUrlTest, ChildUrlsLendKnownUrlsToTheSameNamesOnly)
{
    struct Known {
        QString name;
        QUrl url;
    };
    const QString folder = QStringLiteral("/home/me/Desktop/Brimcove/Work");
    // Marked so that a lent URL tells itself from a formed one.
    const auto lent = [](const QString& name) { return QUrl(QStringLiteral("lent:") + name); };
    QList<Known> known;
    for (const QString& name : { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d") })
        known.append({ name, lent(name) });
    // In "several gone and added", 0 is formed, d is lent although a, b and c before it are gone,
    // and e is formed. The last case shows that only an exact match lends: "A" and "a " are
    // formed, b is lent.
    const struct {
        const char* label;
        QStringList names;
    } cases[] = {
        { "the same names", { "a", "b", "c", "d" } },
        { "one added", { "a", "b", "b2", "c", "d" } },
        { "one gone", { "a", "c", "d" } },
        { "several gone and added", { "0", "d", "e" } },
        { "another order", { "d", "c", "b", "a" } },
        { "none known", { "x", "y" } },
        { "a name differing in case or by a space", { "A", "a ", "b" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // One object serves all the names of a case in turn, so an unknown name must not upset the
        // next: in "one added", b2 is formed and c after it is still lent.
        ChildUrls<Known> urls(QUrl::fromLocalFile(folder), known);
        for (const QString& name : c.names) {
            // The expected answer comes from a plain search through all known names, which does
            // not depend on their order.
            const bool isKnown = std::ranges::any_of(known, [&](const Known& k) { return k.name == name; });
            EXPECT_EQ(urls.of(name), isKnown ? lent(name) : QUrl::fromLocalFile(folder + QLatin1Char('/') + name))
                << name.toStdString();
        }
    }
}

TEST(FileUrlTest, AppendingToAUrlThatIsNotLocalStaysNotLocal)
{
    const QUrl made = FileUrls::appending(QUrl(QStringLiteral("https://example.org/share/")), QStringLiteral("a.txt"));
    // A name from a remote folder must not become a path on this machine, so the scheme and host
    // stay as they were.
    EXPECT_FALSE(made.isLocalFile());
    EXPECT_EQ(made, QUrl(QStringLiteral("https://example.org/share/a.txt")));
}

} // namespace
