/*
 * Checks how a file name alone leads to a category, or to none when the file should stay where it
 * is. Two tables cover single names, first those meant for the type database and then explicit
 * entries and names left alone. A third test holds the remembering Memo against the plain
 * function, and the last one pins titles, stored words and their order. No file is created, so
 * contents play no part.
 */
#include "Tidy/FileCategory.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

namespace
{

using FC = FileCategory;

TEST(FileCategoryTest, NamesAreSortedByTheRealTypeDatabase)
{
    // Letter case is ignored, as Report.PDF shows, and a double ending such as .tar.gz is
    // recognised. The ending .ts is also used for video streams but counts as code here. Starters
    // and programs (.desktop, .AppImage, .exe) get no category, so they are not sorted by type.
    const struct {
        const char* name;
        std::optional<FileCategory> expected;
    } cases[] = {
        { "photo.png", FC::images },
        { "song.mp3", FC::audio },
        { "clip.mp4", FC::video },
        { "bundle.zip", FC::archives },
        { "backup.tar.gz", FC::archives },
        { "main.c", FC::code },
        { "player.ts", FC::code },
        { "build.sh", FC::code },
        { "tool.py", FC::code },
        { "Report.PDF", FC::documents },
        { "server.log", FC::documents },
        { "drawing.odg", FC::documents },
        { "editor.desktop", std::nullopt },
        { "Tool.AppImage", std::nullopt },
        { "setup.exe", std::nullopt },
        { "vector.svg", FC::images },
        { "song.flac", FC::audio },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileCategories::category(QString::fromUtf8(c.name)), c.expected) << c.name;
}

TEST(FileCategoryTest, ExplicitListsAndLeftAloneComeBeforeTheDatabase)
{
    // A name needs a real ending: none at all, a final dot or only a leading dot gives no
    // category. Installers, disk images and app bundles are left alone, and so is lib.jar,
    // although a jar is a zip inside. An ending that nothing knows gives none as well.
    const struct {
        const char* name;
        std::optional<FileCategory> expected;
    } cases[] = {
        { "README", std::nullopt },
        { "trailing.", std::nullopt },
        { ".bashrc", std::nullopt },
        { "Installer.pkg", std::nullopt },
        { "Disk.dmg", std::nullopt },
        { "Tool.app", std::nullopt },
        { "lib.jar", std::nullopt },
        { "cd.iso", std::nullopt },
        { "data.json", FC::code },
        { "page.html", FC::code },
        { "config.yaml", FC::code },
        { "book.epub", FC::documents },
        { "slides.key", FC::documents },
        { "clip.webm", FC::video },
        { "photo.avif", FC::images },
        { "bundle.tgz", FC::archives },
        { "pack.7z", FC::archives },
        { "mystery.qqzzx", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileCategories::category(QString::fromUtf8(c.name)), c.expected) << c.name;
}

TEST(FileCategoryTest, AMemoAgreesWithEachNameDecidedAlone)
{
    // Names sharing the text from their first dot, some of which a whole-name pattern of the
    // database matches, in both orders: a remembered answer must never leak to another name.
    QStringList names { QStringLiteral("a.txt"), QStringLiteral("CMakeLists.txt"), QStringLiteral("meson.build"),
        QStringLiteral("other.build"), QStringLiteral("SConscript.py"), QStringLiteral("tool.py"),
        QStringLiteral("123.vdr"), QStringLiteral("abc.vdr"), QStringLiteral("pom.xml"), QStringLiteral("a.xml"),
        QStringLiteral("core"), QStringLiteral("makefile"), QStringLiteral(".hidden.png"), QStringLiteral("x.png"),
        QStringLiteral(".png"), QStringLiteral("trail."), QStringLiteral("A.TAR.GZ"), QStringLiteral("b.tar.gz"),
        QStringLiteral("Installer.pkg"), QStringLiteral("report.PDF"), QStringLiteral("x.qqzzx") };
    for (int pass = 0; pass < 2; ++pass) {
        // A new Memo for each pass, so the second starts with nothing remembered. In the first
        // pass a.txt is decided before CMakeLists.txt, in the second after it; an answer kept for
        // .txt too eagerly would show in one of the two.
        FileCategories::Memo memo;
        for (const QString& name : names)
            EXPECT_EQ(memo.category(name), FileCategories::category(name)) << name.toStdString();
        std::reverse(names.begin(), names.end());
    }
}

TEST(FileCategoryTest, CasesTitlesAndStoredForms)
{
    QStringList titles;
    QStringList raws;
    for (FileCategory category : FileCategories::allCases()) {
        titles << FileCategories::title(category);
        raws << FileCategories::rawValue(category);
        // Whatever toJson writes, fromJson must read back as the same category.
        EXPECT_EQ(FileCategories::fromJson(FileCategories::toJson(category)), category);
    }
    EXPECT_EQ(titles, QStringList({ "Images", "Documents", "Audio", "Video", "Archives", "Code" }));
    // These lowercase words are the stored form, so changing one would make values saved earlier
    // unreadable.
    EXPECT_EQ(raws, QStringList({ "images", "documents", "audio", "video", "archives", "code" }));
    // Reads a literal, because the round trip above would still pass if both directions changed
    // together.
    EXPECT_EQ(FileCategories::fromJson(nlohmann::ordered_json("audio")), FC::audio);
    // A title in place of the stored word, an unknown word, a number and null are all answered
    // with nullopt, not with an exception.
    for (const auto& bad : { nlohmann::ordered_json("Audio"), nlohmann::ordered_json("music"),
             nlohmann::ordered_json(3), nlohmann::ordered_json() })
        EXPECT_EQ(FileCategories::fromJson(bad), std::nullopt) << bad.dump();
}

} // namespace
