/*
 * Opens the tidy window over a fixture model and checks what each phase shows: headline, move
 * list, buttons, problems and colours. A test lays out files, makes the model with chosen
 * categories, then opens the window either on a plan worked out from that model or on a phase
 * handed in directly. Clicks and keys run real moves and undos on disk, while the close and
 * settings actions only add a word to a shared list. The order of those words is part of what is
 * checked. One more test covers the width split of a row, and another saves screenshots.
 */
#include "UI/TidyPreview/TidyPreviewWindow.h"

#include "App/ModelFixture.h"
#include "Tidy/FileCategory.h"
#include "UI/CloseWindowKey.h"
#include "UI/DesktopLook.h"
#include "UI/FoldView/PanelColors.h"
#include "UI/TidyPreview/PlannedMoveDelegate.h"
#include "UI/WindowShots.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace
{

class TidyPreviewWindowTest : public ModelFixture
{
protected:
    // Leaves exactly the categories in `on` turned on. The others are turned off explicitly, so no
    // test depends on what a new model starts with.
    void makeModelTidying(const QList<FileCategory>& on)
    {
        makeModel();
        for (FileCategory category : FileCategories::allCases())
            model->setCategory(category, on.contains(category));
    }

    // The window on a fresh plan, or on `phase`; its close and settings actions are recorded.
    std::unique_ptr<TidyPreviewWindow> open(std::optional<TidyPreviewPhase> phase = std::nullopt)
    {
        // Nothing really closes here: "close" is only noted, so a test can go on using the same
        // window after Escape or "Done".
        const TidyPreviewController::Actions actions { [this] { calls.append("close"); },
            [this] { calls.append("settings"); } };
        // A given phase replaces the plan from the model, so a report or a failure can be shown
        // without files that cause it.
        auto* controller
            = phase ? new TidyPreviewController(*model, *phase, actions) : new TidyPreviewController(*model, actions);
        auto window = std::make_unique<TidyPreviewWindow>(controller);
        // Qt reports a child as visible only once its window is shown, and the visibility checks
        // below rely on that.
        window->show();
        return window;
    }

    // Takes the first label in child order, so the headline has to stay the first label the window
    // creates.
    static QString headline(const TidyPreviewWindow& window) { return window.findChildren<QLabel*>().first()->text(); }
    static QStringList titles(const TidyPreviewWindow& window)
    {
        QStringList list;
        for (const QPushButton* button : window.buttons())
            list.append(button->text());
        return list;
    }
    // Finds a button by its exact title, or gives null. Titles change with the phase, so tests
    // look a button up again after each step instead of keeping the pointer.
    static QPushButton* button(const TidyPreviewWindow& window, const QString& title)
    {
        for (QPushButton* button : window.buttons())
            if (button->text() == title)
                return button;
        return nullptr;
    }
    // The visible labels' texts, top to bottom.
    static QStringList texts(const TidyPreviewWindow& window)
    {
        QStringList list;
        // Labels that do not apply to the current screen may exist but be hidden, so they are left
        // out.
        for (const QLabel* label : window.findChildren<QLabel*>())
            if (label->isVisible())
                list.append(label->text());
        return list;
    }

    // A plan of `count` moves of made-up files: only its rows are looked at.
    static TidyPhase::Preview plan(int count)
    {
        TidyPhase::Preview preview;
        for (int i = 0; i < count; ++i) {
            // Rows 3, 10, 17 and so on get a name too long for the row, so both short and
            // shortened names appear. A plan of 5000 has 714 long ones.
            const QString name = i % 7 == 3
                ? QStringLiteral("A very long name of a scanned contract with every signature page %1.pdf").arg(i)
                : QStringLiteral("Holiday photo %1.jpeg").arg(i);
            const QString fold = name.endsWith(".pdf") ? QStringLiteral("Documents") : QStringLiteral("Images");
            preview.moves.append({ QUrl::fromLocalFile("/home/me/Desktop/" + name),
                QUrl::fromLocalFile("/home/me/Desktop/Brimcove/" + fold + "/" + name), fold });
        }
        return preview;
    }

    QStringList calls;
};

TEST_F(TidyPreviewWindowTest, MovesTwoFilesAndUndoesThemThroughItsButtons)
{
    tree().build(QStringLiteral("Desktop/photo.png\nDesktop/notes.pdf"));
    makeModelTidying({ FileCategory::images, FileCategory::documents });
    auto window = open();

    EXPECT_EQ(window->windowTitle(), "Tidy Desktop");
    EXPECT_EQ(window->width(), TidyPreviewWindow::windowWidth);
    EXPECT_EQ(headline(*window), "2 Files Will Move");
    ASSERT_TRUE(window->movesView().isVisible());
    EXPECT_EQ(window->movesView().height(), TidyPreviewWindow::listHeight);
    // Stops the test here if rows are missing, before the loop below asks for them by index.
    ASSERT_EQ(window->movesView().model()->rowCount(), 2);
    QStringList spoken;
    for (int row = 0; row < 2; ++row)
        spoken.append(window->movesView().model()->index(row, 0).data(Qt::AccessibleTextRole).toString());
    // The order of the rows is not under test, so the texts are sorted before they are compared.
    spoken.sort();
    EXPECT_EQ(spoken,
        (QStringList { "notes.pdf moves to notes.pdf in Documents", "photo.png moves to photo.png in Images" }));
    EXPECT_EQ(titles(*window), (QStringList { "Cancel", "Move 2 Files" }));
    EXPECT_TRUE(button(*window, "Move 2 Files")->isDefault());

    // The next lines read the result without running the event loop, so the move must be finished
    // when the click returns.
    button(*window, "Move 2 Files")->click();
    EXPECT_EQ(headline(*window), "Moved 2 Files");
    EXPECT_FALSE(window->movesView().isVisible());
    EXPECT_TRUE(QFile::exists(foldPath("Images/photo.png")));
    EXPECT_TRUE(QFile::exists(foldPath("Documents/notes.pdf")));
    EXPECT_EQ(titles(*window), (QStringList { "Undo Tidy", "Done" }));

    button(*window, "Undo Tidy")->click();
    EXPECT_EQ(headline(*window), "Restored 2 Items");
    EXPECT_TRUE(QFile::exists(desktop() + "/photo.png"));
    EXPECT_TRUE(QFile::exists(desktop() + "/notes.pdf"));
    EXPECT_EQ(titles(*window), QStringList { "Done" });
    button(*window, "Done")->click();
    // A single entry also shows that neither the move nor the undo asked to close the window.
    EXPECT_EQ(calls, QStringList { "close" });
}

TEST_F(TidyPreviewWindowTest, ReturnMovesEscapeCancelsAndNeitherDoesMoreElsewhere)
{
    tree().build(QStringLiteral("Desktop/photo.png"));
    makeModelTidying({ FileCategory::images });
    auto window = open();
    // The keys go to the focused list rather than the window, so they must still reach the
    // window's actions from there.
    window->movesView().setFocus();
    QTest::keyClick(&window->movesView(), Qt::Key_Escape);
    EXPECT_EQ(calls, QStringList { "close" });
    QTest::keyClick(&window->movesView(), Qt::Key_Return);
    EXPECT_EQ(headline(*window), "Moved 1 File");
    // On the report Escape does nothing and Return means "Done".
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(calls, QStringList { "close" });
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(calls, (QStringList { "close", "close" }));

    // Titled and closable only, sized by its content, kept when closed.
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_TRUE(CloseWindowKey::closes(*window));
}

TEST_F(TidyPreviewWindowTest, ALaterMoveTakesUndoAwayWithoutAClick)
{
    // Only images are tidied, so loose.txt stays on the Desktop for the later drop, and the Work
    // fold is there to receive it.
    tree().build(QStringLiteral("Desktop/photo.png\nDesktop/loose.txt\nDesktop/Brimcove/Work/"));
    makeModelTidying({ FileCategory::images });
    auto window = open();
    QTest::keyClick(window.get(), Qt::Key_Return);
    ASSERT_EQ(titles(*window), (QStringList { "Undo Tidy", "Done" }));
    // The drop goes through the model and not the window. The open report has to notice it and
    // withdraw "Undo Tidy" at once, as no events are processed before the check.
    model->drop({ url(desktop() + "/loose.txt") }, *fold("Work"));
    EXPECT_EQ(titles(*window), QStringList { "Done" });
}

TEST_F(TidyPreviewWindowTest, ProblemsAreSelectablePlainTextAtMost160High)
{
    // One name looks like markup and its rename is made to fail with an I/O error, so two of the
    // three files move and the third becomes a problem.
    tree().build(QStringLiteral("Desktop/a.png\nDesktop/<b>x.png\nDesktop/c.png"));
    makeModelTidying({ FileCategory::images });
    renameErrors.insert("<b>x.png", EIO);
    auto window = open();
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(headline(*window), "Moved 2 Files");
    EXPECT_TRUE(texts(*window).contains("Problems:"));
    auto* problems = window->findChild<QTextEdit*>();
    ASSERT_TRUE(problems && problems->isVisible());
    // Read as rich text, the tag would vanish and the text would begin with "x.png: ", so the
    // literal "<b>" proves it is shown as plain text.
    EXPECT_TRUE(problems->toPlainText().startsWith("<b>x.png: "));
    EXPECT_TRUE(problems->isReadOnly());
    EXPECT_TRUE(problems->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    EXPECT_LE(problems->height(), TidyPreviewWindow::problemsMaximumHeight);

    // Many problems scroll inside the 160.
    TidyPhase::Moved many;
    for (int i = 0; i < 40; ++i)
        many.report.skipped.append({ url(desktop() + QStringLiteral("/f%1.png").arg(i)), "It is open elsewhere." });
    auto crowded = open(many);
    auto* list = crowded->findChild<QTextEdit*>();
    // Forty lines need more than the limit, so the height must equal it exactly, where the short
    // list above only had to stay within it.
    EXPECT_EQ(list->height(), TidyPreviewWindow::problemsMaximumHeight);
    EXPECT_EQ(headline(*crowded), "Moved 0 Files");
    // Nothing was moved in this report, so there is nothing to undo and "Done" stands alone.
    EXPECT_EQ(titles(*crowded), QStringList { "Done" });

    // A clean report shows neither the heading nor the list.
    auto clean = open(TidyPhase::Moved {});
    EXPECT_FALSE(texts(*clean).contains("Problems:"));
    // The list still exists on a clean report and is merely hidden, which is why it can be found
    // and asked.
    EXPECT_FALSE(clean->findChild<QTextEdit*>()->isVisible());
}

TEST_F(TidyPreviewWindowTest, NothingToTidyOffersSettingsOnlyWhileNothingIsOnAndFollowsTheRules)
{
    makeModelTidying({});
    auto window = open();
    EXPECT_EQ(headline(*window), "Nothing to Tidy");
    EXPECT_FALSE(window->movesView().isVisible());
    EXPECT_EQ(titles(*window), (QStringList { "Open Settings…", "Done" }));
    EXPECT_FALSE(button(*window, "Open Settings…")->isDefault());
    // Changes the rules behind the open window. There is still no file to move, so the headline's
    // case stays the same but the explanation and the buttons must follow.
    model->setCategory(FileCategory::images, true);
    EXPECT_TRUE(texts(*window).contains("No file on the Desktop matches the rules and types you turned on."));
    EXPECT_EQ(titles(*window), QStringList { "Done" });
    model->setCategory(FileCategory::images, false);
    button(*window, "Open Settings…")->click();
    // The window asks to close first and opens the settings after that. The comparison fixes this
    // order.
    EXPECT_EQ(calls, (QStringList { "close", "settings" }));
}

TEST_F(TidyPreviewWindowTest, AFailureShowsTheDescriptionAsSelectablePlainText)
{
    makeModel();
    auto window = open(TidyPhase::Failed { "The Desktop Could Not Be Checked", "<b>x</b> is not a folder." });
    EXPECT_EQ(texts(*window), (QStringList { "The Desktop Could Not Be Checked", "<b>x</b> is not a folder." }));
    // Hidden labels are checked too, since a later screen could put a file name into them.
    for (const QLabel* label : window->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    const QLabel* detail = window->findChildren<QLabel*>()[1];
    EXPECT_TRUE(detail->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    EXPECT_EQ(titles(*window), QStringList { "Done" });
}

// A name that fits in half the room keeps its width and the other gets the rest: with 400 for 100
// and 500, the second is cut to 300. Two names of 300 get 200 each, and a negative room gives both
// zero.
TEST(PlannedMoveDelegateTest, TwoNamesShareTheRowShorterFirst)
{
    struct Case {
        int room, source, destination;
        std::pair<int, int> expected;
    };
    for (const Case& c : { Case { 400, 100, 150, { 100, 150 } }, Case { 400, 100, 500, { 100, 300 } },
             Case { 400, 500, 120, { 280, 120 } }, Case { 400, 300, 300, { 200, 200 } },
             Case { -10, 30, 30, { 0, 0 } } })
        EXPECT_EQ(PlannedMoveDelegate::split(c.room, c.source, c.destination), c.expected)
            << c.room << " " << c.source << " " << c.destination;
}

TEST_F(TidyPreviewWindowTest, SavesEachScreenForReview)
{
    tree().build(QStringLiteral("Desktop/photo.png\nDesktop/notes.pdf"));
    makeModelTidying({ FileCategory::images, FileCategory::documents });
    // The maker runs once for each scheme, so every shot opens a new window. Without a phase it
    // plans again from the files and categories as they are at that moment, which makes the order
    // of the steps below matter.
    const auto shoot = [&](const char* name, std::optional<TidyPreviewPhase> phase = std::nullopt) {
        WindowShots::saveInBothSchemes(
            QString::fromLatin1(name), [&] { return std::unique_ptr<QWidget>(open(phase).release()); });
    };
    shoot("tidy-preview-2");
    shoot("tidy-preview-5000", plan(5000));
    tree().file("Desktop/report <final>.pdf");
    // This file stays behind as busy, so the report shows a problem with angle brackets in its
    // name beside the two successful moves.
    renameErrors.insert("report <final>.pdf", EBUSY);
    // A real run, so that its batch can be undone while both shots are taken.
    TidyPreviewController run(*model, {});
    run.perform(TidyCommand::run);
    // Two buttons mean that undo is still on offer, which the saved report should show.
    ASSERT_EQ(run.screen().buttons.size(), 2);
    shoot("tidy-report", run.phase());
    for (FileCategory category : FileCategories::allCases())
        model->setCategory(category, false);
    shoot("tidy-nothing");
    model->setCategory(FileCategory::images, true);
    // Puts an empty plain file where the Desktop folder was, so that checking the Desktop fails.
    // It comes last because it destroys the files the other shots need.
    QDir(desktop()).removeRecursively();
    QFile(desktop()).open(QIODevice::WriteOnly);
    shoot("tidy-failure");
}

} // namespace

namespace
{

TEST_F(TidyPreviewWindowTest, SecondaryTextFollowsTheSchemeLive)
{
    makeModel();
    auto window = open(TidyPhase::Preview {});
    const QLabel* explanation = window->findChildren<QLabel*>()[1];
    // The palette belongs to the whole application, so it is put back at the end for the tests
    // that follow.
    const QPalette saved = QApplication::palette();
    DesktopLook look;
    // The same window stays open through both schemes, so a colour chosen once at creation would
    // fail in one of them.
    for (const ColorScheme scheme : { ColorScheme::dark, ColorScheme::light }) {
        look.apply(scheme);
        QApplication::processEvents();
        EXPECT_EQ(explanation->palette().color(QPalette::WindowText), PanelColors::secondaryLabel(window->palette()));
        // Confirms that the scheme really reached the window. Without this, the colour comparison
        // could pass with nothing changed.
        EXPECT_EQ(DesktopLook::isDark(window->palette()), scheme == ColorScheme::dark);
    }
    QApplication::setPalette(saved);
}

} // namespace
