/*
 * Compares remembered type descriptions with what Qt's MIME database answers for the same names.
 * One test repeats its names so that later answers can come from memory, the other switches the
 * default locale between rounds. Matching goes by name alone, so none of the files has to exist.
 */
#include "App/TypeDescriptions.h"

#include <QLocale>
#include <QMimeDatabase>

#include <gtest/gtest.h>

namespace
{

// Remembering answers by the name's tail must never give a name another name's answer.
TEST(TypeDescriptionsTest, RememberedAnswersMatchTheTypeDatabase)
{
    // Many of these share a tail but not necessarily a type: backup.tar.gz matches a longer
    // pattern than single.gz, and Makefile.am or CMakeLists.txt can match as whole names. Others
    // differ only in case, such as photo.PNG and photo.png.
    const QStringList names {
        QStringLiteral("notes.md"),
        QStringLiteral("README.md"),
        QStringLiteral("readme.md"),
        QStringLiteral("other.md"),
        QStringLiteral("Makefile.am"),
        QStringLiteral("thing.am"),
        QStringLiteral("abc.vdr"),
        QStringLiteral("123.vdr"),
        QStringLiteral("backup.tar.gz"),
        QStringLiteral("single.gz"),
        QStringLiteral("x.tar.gz"),
        QStringLiteral("file.txt~"),
        QStringLiteral("other.txt~"),
        QStringLiteral("Makefile"),
        QStringLiteral("makefile"),
        QStringLiteral("CMakeLists.txt"),
        QStringLiteral("lists.txt"),
        QStringLiteral("photo.PNG"),
        QStringLiteral("photo.png"),
        QStringLiteral("no-extension"),
        QStringLiteral("Émile.pdf"),
    };
    const QMimeDatabase database;
    TypeDescriptions types;
    // The first round fills the memory in list order; the second asks again once every name has
    // been seen, so an answer overwritten by a later name with the same tail would show up.
    for (int round = 0; round < 2; ++round)
        for (const QString& name : names)
            EXPECT_EQ(types.forName(name), database.mimeTypeForFile(name, QMimeDatabase::MatchExtension).comment())
                << name.toStdString();
    EXPECT_EQ(types.forFolder(), database.mimeTypeForName(QStringLiteral("inode/directory")).comment());
}

// Descriptions are in the locale's language, so remembered ones are dropped when it changes.
TEST(TypeDescriptionsTest, RememberedAnswersFollowTheLocale)
{
    // A default-constructed QLocale is the current default, kept here to be put back at the end.
    const QLocale previous;
    const QMimeDatabase database;
    TypeDescriptions types;
    // American English comes first and last, so returning to an earlier language is covered as
    // well as leaving it.
    for (const QLocale& locale : { QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German),
             QLocale(QLocale::French), QLocale(QLocale::English, QLocale::UnitedStates) }) {
        // The default must change before followLocale() is called, and both must happen before the
        // questions below.
        QLocale::setDefault(locale);
        types.followLocale();
        for (const QString& name : { QStringLiteral("photo.png"), QStringLiteral("notes.txt") })
            EXPECT_EQ(types.forName(name), database.mimeTypeForFile(name, QMimeDatabase::MatchExtension).comment())
                << locale.name().toStdString() << ' ' << name.toStdString();
        EXPECT_EQ(types.forFolder(), database.mimeTypeForName(QStringLiteral("inode/directory")).comment())
            << locale.name().toStdString();
    }
    // The default locale belongs to the whole process, so leaving it changed would affect later
    // tests. The checks above do not abort on failure, so this line is still reached.
    QLocale::setDefault(previous);
}

} // namespace
