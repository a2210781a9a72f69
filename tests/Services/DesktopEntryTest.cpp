/*
 * Checks DesktopEntry on texts held in memory, without touching files. Parsing comes first, then
 * the choice of a translated value by locale, and last the writing of an Exec line from arguments
 * and the splitting of one back into them. Absent or unusable values are expected as nullopt,
 * which keeps them apart from an empty text or a false.
 */
#include "Services/DesktopEntry.h"

#include <gtest/gtest.h>

namespace
{

TEST(DesktopEntryTest, ReadsGroupsKeysAndEscapes)
{
    // The group header ends in \r\n, and "Name = Text Editor" has spaces around the sign; neither
    // may leak into names or values. Of the two plain Name keys the first wins. The line without a
    // sign is passed over and does not end the group, as the next group is still read.
    const DesktopEntry entry = DesktopEntry::parse("# comment\n"
                                                   "Orphan=before any group\n"
                                                   "[Desktop Entry]\r\n"
                                                   "Name = Text Editor\n"
                                                   "Name[de]=Texteditor\n"
                                                   "Comment=one\\ntwo\\t\\\\ \\sx\n"
                                                   "Name=Second Value Ignored\n"
                                                   "Hidden=true\n"
                                                   "NoDisplay=yes\n"
                                                   "not a key line\n"
                                                   "[Desktop Action new]\n"
                                                   "Name=New Window\n");
    EXPECT_EQ(entry.string(QStringLiteral("Desktop Entry"), QStringLiteral("Name")), QStringLiteral("Text Editor"));
    EXPECT_EQ(entry.string(QStringLiteral("Desktop Entry"), QStringLiteral("Name[de]")), QStringLiteral("Texteditor"));
    EXPECT_EQ(
        entry.string(QStringLiteral("Desktop Entry"), QStringLiteral("Comment")), QStringLiteral("one\ntwo\t\\  x"));
    EXPECT_EQ(entry.boolean(QStringLiteral("Desktop Entry"), QStringLiteral("Hidden")), true);
    // "yes" is neither true nor false, so the answer is nullopt although the key exists.
    EXPECT_EQ(entry.boolean(QStringLiteral("Desktop Entry"), QStringLiteral("NoDisplay")), std::nullopt);
    EXPECT_EQ(entry.string(QStringLiteral("Desktop Action new"), QStringLiteral("Name")), QStringLiteral("New Window"));
    EXPECT_EQ(entry.string(QStringLiteral("Desktop Entry"), QStringLiteral("Orphan")), std::nullopt);
    EXPECT_EQ(entry.string(QStringLiteral("Missing"), QStringLiteral("Name")), std::nullopt);
}

TEST(DesktopEntryTest, LocalisedValuesFollowTheMessagesLocale)
{
    // Apart from the plain one, each value repeats its key's locale, so the result shows which key
    // was chosen.
    const DesktopEntry entry = DesktopEntry::parse("[Desktop Entry]\n"
                                                   "Name=Editor\n"
                                                   "Name[sr]=sr\n"
                                                   "Name[sr@latin]=sr@latin\n"
                                                   "Name[sr_RS]=sr_RS\n"
                                                   "Name[sr_RS@latin]=sr_RS@latin\n"
                                                   "Name[pt]=pt\n"
                                                   "Name[de_AT]=de_AT\n");
    // The encoding is left out of the search, so sr_RS.UTF-8@latin finds sr_RS@latin. For
    // sr_ME@latin there is no key with that country, and the modifier leads to sr@latin. de_DE
    // does not borrow from de_AT, as only a key for the bare language would serve both, and gets
    // the plain name.
    const struct {
        const char* locale;
        const char* name;
    } cases[] = {
        { "sr_RS.UTF-8@latin", "sr_RS@latin" },
        { "sr_ME@latin", "sr@latin" },
        { "sr_RS", "sr_RS" },
        { "sr_ME.UTF-8", "sr" },
        { "pt_BR.UTF-8", "pt" },
        { "de_AT", "de_AT" },
        { "de_DE", "Editor" },
        { "fr_FR.UTF-8", "Editor" },
        { "C", "Editor" },
        { "C.UTF-8", "Editor" },
        { "", "Editor" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            entry.localeString(QStringLiteral("Desktop Entry"), QStringLiteral("Name"), QString::fromLatin1(c.locale)),
            QString::fromLatin1(c.name))
            << c.locale;
    EXPECT_EQ(entry.localeString(QStringLiteral("Desktop Entry"), QStringLiteral("Icon"), QStringLiteral("de")),
        std::nullopt);
}

TEST(DesktopEntryTest, QuotesExecArgumentsThatNeedIt)
{
    // Two layers of escaping add up. Inside quotes a $ gets a backslash, and the string rules of
    // the file double that backslash, so $x is written as \\$x. A backslash becomes two and then
    // four. A percent sign is doubled without needing quotes, and an empty argument is written as
    // "" so that it is not lost.
    const struct {
        QStringList arguments;
        const char* written;
    } cases[] = {
        { { QStringLiteral("/usr/bin/brimcove") }, "/usr/bin/brimcove" },
        { { QStringLiteral("/opt/My App/run") }, "\"/opt/My App/run\"" },
        { { QStringLiteral("/usr/bin/a%b") }, "/usr/bin/a%%b" },
        { { QStringLiteral("/tmp/a\"b") }, "\"/tmp/a\\\\\"b\"" },
        { { QStringLiteral("/tmp/$x") }, "\"/tmp/\\\\$x\"" },
        { { QStringLiteral("/tmp/a\\b") }, "\"/tmp/a\\\\\\\\b\"" },
        { { QStringLiteral("run"), QString(), QStringLiteral("x y") }, "run \"\" \"x y\"" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopEntry::execValue(c.arguments).toStdString(), c.written) << c.written;
}

TEST(DesktopEntryTest, SplitsExecValues)
{
    // An argument that is just a field code, like %U, vanishes, while --file=%f loses the code and
    // stays as --file=. Two spaces separate like one, "" gives an empty argument, and %% turns
    // back into a single percent sign. A quote left open makes the whole value unusable rather
    // than giving the part read so far.
    const struct {
        const char* written;
        std::optional<QStringList> arguments;
    } cases[] = {
        { "editor %U", QStringList { QStringLiteral("editor") } },
        { "\"a b\"  c", QStringList { QStringLiteral("a b"), QStringLiteral("c") } },
        { "run \"\"", QStringList { QStringLiteral("run"), QString() } },
        { "a%%b --file=%f", QStringList { QStringLiteral("a%b"), QStringLiteral("--file=") } },
        { "\"open", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopEntry::execArguments(QString::fromUtf8(c.written)), c.arguments) << c.written;
}

} // namespace
