/*
 * Drives a tidy preview controller over a started model and files in a fixture home, then checks
 * the screen, the buttons and where the files ended up. Each test builds the Desktop tree, starts
 * the model with chosen categories and only then opens the controller, which needs the model to
 * exist. The controller's two outward actions just append a word to a shared list, so a test can
 * read both whether they ran and in which order.
 */
#include "App/TidyPreviewController.h"

#include "ModelFixture.h"
#include "Tidy/FileCategory.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace
{

class TidyPreviewControllerTest : public ModelFixture
{
protected:
    // A started model that tidies only the categories in `on`.
    AppModel& makeModelTidying(const QList<FileCategory>& on)
    {
        // The model has to be made first, since the loop below dereferences it. The loop sets each
        // category either on or off, so the result does not depend on what the model starts with.
        makeModel();
        for (FileCategory category : FileCategories::allCases())
            model->setCategory(category, on.contains(category));
        return *model;
    }

    std::unique_ptr<TidyPreviewController> open()
    {
        // The callbacks are positional: closing comes first, settings second. Both capture the
        // fixture, so a controller must not outlive it; the tests hold it in a local pointer.
        return std::make_unique<TidyPreviewController>(*model,
            TidyPreviewController::Actions { [this] { calls.append(QStringLiteral("close")); },
                [this] { calls.append(QStringLiteral("settings")); } });
    }

    // Keeps the order of the buttons, so a comparison with its result checks their order as well
    // as their titles.
    static QStringList titles(const TidyPreviewScreen& screen)
    {
        QStringList list;
        for (const TidyButton& button : screen.buttons)
            list.append(button.title);
        return list;
    }

    QStringList calls;
};

TEST_F(TidyPreviewControllerTest, PreviewsMovesReportsAndUndoesTwoFiles)
{
    // Three files but two enabled categories: the song matches neither, so the preview counts 2
    // and the song must still be on the Desktop after the run.
    tree().build(QStringLiteral("Desktop/photo.png\nDesktop/notes.pdf\nDesktop/song.mp3"));
    makeModelTidying({ FileCategory::images, FileCategory::documents });

    auto tidy = open();
    EXPECT_EQ(tidy->screen().headline, "2 Files Will Move");
    ASSERT_EQ(tidy->moves().size(), 2);
    EXPECT_EQ(titles(tidy->screen()), (QStringList { "Cancel", "Move 2 Files" }));

    // Return presses "Move 2 Files": exactly the moves shown.
    ASSERT_TRUE(tidy->pressKey(Qt::Key_Return));
    EXPECT_EQ(tidy->screen().headline, "Moved 2 Files");
    EXPECT_TRUE(tidy->moves().isEmpty());
    EXPECT_TRUE(QFile::exists(foldPath("Images/photo.png")));
    EXPECT_TRUE(QFile::exists(foldPath("Documents/notes.pdf")));
    EXPECT_TRUE(QFile::exists(desktop() + "/song.mp3"));
    EXPECT_EQ(titles(tidy->screen()), (QStringList { "Undo Tidy", "Done" }));

    // Undo works on the same controller that ran the tidy, and its outcome replaces the result
    // screen.
    tidy->perform(TidyCommand::undo);
    EXPECT_EQ(tidy->screen().kind, TidyPreviewScreen::Kind::message);
    EXPECT_EQ(tidy->screen().headline, "Restored 2 Items");
    EXPECT_TRUE(QFile::exists(desktop() + "/photo.png"));
    EXPECT_TRUE(QFile::exists(desktop() + "/notes.pdf"));
    EXPECT_EQ(titles(tidy->screen()), QStringList { "Done" });
    // Neither the run nor the undo closes the window; that happens only when the remaining Done
    // button is pressed.
    EXPECT_TRUE(calls.isEmpty());
    // Key_Enter is the keypad key, a different code from the Key_Return used above, and it must
    // press the default button too.
    tidy->pressKey(Qt::Key_Enter);
    EXPECT_EQ(calls, QStringList { "close" });
}

TEST_F(TidyPreviewControllerTest, ALaterMoveTakesUndoAwayAndAStaleUndoSaysWhy)
{
    // With only images enabled the text file stays on the Desktop, which leaves something to drop
    // into the fold after the tidy.
    tree().build(QStringLiteral("Desktop/photo.png\nDesktop/Brimcove/Work/\nDesktop/loose.txt"));
    makeModelTidying({ FileCategory::images });
    auto tidy = open();
    tidy->perform(TidyCommand::run);
    ASSERT_EQ(titles(tidy->screen()), (QStringList { "Undo Tidy", "Done" }));

    // Attached after the run, so the count below covers the drop alone.
    QSignalSpy changed(tidy.get(), &TidyPreviewController::screenChanged);
    const Fold work = *fold(QStringLiteral("Work"));
    // The drop becomes the latest move, so the tidy is no longer what an undo would reverse; the
    // open screen must notice without being asked.
    model->drop({ url(desktop() + "/loose.txt") }, work);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(titles(tidy->screen()), QStringList { "Done" });

    // Reached anyway, the undo leaves the drop alone and shows the model's answer.
    tidy->perform(TidyCommand::undo);
    EXPECT_EQ(tidy->screen().headline, UndoOutcome::stale().title);
    EXPECT_EQ(tidy->screen().text, UndoOutcome::stale().detail);
    EXPECT_TRUE(QFile::exists(foldPath("Work/loose.txt")));
    EXPECT_TRUE(QFile::exists(foldPath("Images/photo.png")));
}

TEST_F(TidyPreviewControllerTest, NothingToTidyFollowsTheRulesAndOpensSettingsAfterClosing)
{
    tree().build(QStringLiteral("Desktop/photo.png"));
    // An empty list turns every category off, which is the state in which the screen offers the
    // settings.
    makeModelTidying({});
    auto tidy = open();
    EXPECT_EQ(tidy->screen().headline, "Nothing to Tidy");
    EXPECT_EQ(titles(tidy->screen()), (QStringList { "Open Settings…", "Done" }));
    // Escape is reported as not handled, even though the screen has buttons.
    EXPECT_FALSE(tidy->pressKey(Qt::Key_Escape));

    QSignalSpy changed(tidy.get(), &TidyPreviewController::screenChanged);
    // One category on is enough to change the explanation and drop the settings button, although
    // the only file is an image and still nothing would move.
    model->setCategory(FileCategory::audio, true);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(tidy->screen().text, QStringLiteral("No file on the Desktop matches the rules and types you turned on."));
    EXPECT_EQ(titles(tidy->screen()), QStringList { "Done" });
    model->setCategory(FileCategory::audio, false);
    ASSERT_EQ(titles(tidy->screen()), (QStringList { "Open Settings…", "Done" }));

    tidy->perform(TidyCommand::openSettings);
    // The order matters here: the preview closes before the settings open.
    EXPECT_EQ(calls, (QStringList { "close", "settings" }));
}

TEST_F(TidyPreviewControllerTest, EachFailureShowsItsTitleAndTheErrorsDescription)
{
    tree().build(QStringLiteral("Desktop/photo.png"));
    makeModelTidying({ FileCategory::images });

    // The journal cannot be written: the run fails as a whole.
    const QString support = dataHome() + "/Brimcove";
    // A regular file takes the place of the data folder, so nothing can be created beneath it. The
    // folder has to go first, because a file cannot be opened for writing at a directory's path.
    QDir(support).removeRecursively();
    QFile(support).open(QIODevice::WriteOnly);
    auto run = open();
    run->perform(TidyCommand::run);
    EXPECT_EQ(run->screen().headline, "The Tidy Did Not Finish");
    EXPECT_TRUE(run->screen().text.has_value() && !run->screen().text->isEmpty());
    EXPECT_TRUE(run->screen().textSelectable);
    // A run that fails as a whole leaves the photo where it was.
    EXPECT_TRUE(QFile::exists(desktop() + "/photo.png"));
    // Removes the obstacle, so the second half fails only because of the Desktop.
    QFile::remove(support);

    // The Desktop is a regular file now: it cannot be listed.
    QDir(desktop()).removeRecursively();
    QFile(desktop()).open(QIODevice::WriteOnly);
    auto plan = open();
    EXPECT_EQ(plan->screen().headline, "The Desktop Could Not Be Checked");
    // Asking the model directly yields the same failure, so the screen's text is compared with the
    // error's own description and not with a fixed wording.
    const auto planned = model->tidyPlan();
    ASSERT_FALSE(planned.has_value());
    EXPECT_EQ(plan->screen().text, planned.error().description());
    EXPECT_EQ(titles(plan->screen()), QStringList { "Done" });
}

} // namespace
