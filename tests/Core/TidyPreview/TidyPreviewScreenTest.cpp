/*
 * Checks how a phase of a tidy becomes what the preview window shows: its kind, headline, text,
 * problems, buttons and the command a key gives. The helpers build plans and reports from made-up
 * URLs, so no case touches the disk. Each test passes a phase and two flags to
 * TidyPreviewScreen::of and compares the screen it returns. The first flag matters for an empty
 * plan, where it brings in the Settings button, and the second for a finished move, where it
 * brings in the undo button.
 */
#include "TidyPreview/TidyPreviewScreen.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace
{

using Kind = TidyPreviewScreen::Kind;

// Builds a planned move from the Desktop into a fold of the Brimcove folder. An empty destination
// keeps the file's own name; move("Report.pdf", "Documents", "Report 2.pdf") instead ends at
// "Brimcove/Documents/Report 2.pdf", as when the plain name is taken there.
PlannedMove move(const QString& name, const QString& fold, const QString& destination = {})
{
    return { QUrl::fromLocalFile(QStringLiteral("/home/me/Desktop/") + name),
        QUrl::fromLocalFile(QStringLiteral("/home/me/Desktop/Brimcove/") + fold + QLatin1Char('/')
            + (destination.isEmpty() ? name : destination)),
        fold };
}

// The names run from "file 0.png" upwards, so no two moves of a plan share a source.
QList<PlannedMove> moves(int count)
{
    QList<PlannedMove> list;
    for (int i = 0; i < count; ++i)
        list.append(move(QStringLiteral("file %1.png").arg(i), QStringLiteral("Images")));
    return list;
}

// Makes a report of `moved` files. The sources differ ("/a0", "/a1") but share one destination,
// which is enough here because the screen's headline only counts them. The skipped files come by
// value, so a caller can pass a braced list that is then moved in.
MoveReport report(int moved, QList<MoveReport::Skipped> skipped = {})
{
    MoveReport made;
    for (int i = 0; i < moved; ++i)
        made.moved.append({ QUrl::fromLocalFile(QStringLiteral("/a%1").arg(i)), QUrl::fromLocalFile("/b") });
    made.skipped = std::move(skipped);
    made.batchID = QUuid::createUuid();
    return made;
}

// For the cases where only the choice and order of the buttons matter, not their commands or keys.
QStringList titles(const TidyPreviewScreen& screen)
{
    QStringList list;
    for (const TidyButton& button : screen.buttons)
        list.append(button.title);
    return list;
}

} // namespace

TEST(TidyPreviewScreenTest, HeadlinesAndButtonsCountTheFiles)
{
    struct Case {
        int planned;
        const char* headline;
        const char* move;
    };
    // One file takes the singular and two the plural, in the headline and on the button alike.
    // 5000 shows that the number is written without a thousands separator.
    for (const Case& c :
        { Case { 1, "1 File Will Move", "Move 1 File" }, Case { 2, "2 Files Will Move", "Move 2 Files" },
            Case { 5000, "5000 Files Will Move", "Move 5000 Files" } }) {
        const auto screen = TidyPreviewScreen::of(TidyPhase::Preview { moves(c.planned) }, false, false);
        EXPECT_EQ(screen.kind, Kind::preview);
        EXPECT_TRUE(screen.listsMoves());
        EXPECT_EQ(screen.headline, QString::fromUtf8(c.headline));
        EXPECT_EQ(screen.text,
            QStringLiteral("Each file moves into a fold inside the Brimcove folder on your Desktop. Nothing has moved "
                           "yet, and you can undo it afterwards."));
        EXPECT_FALSE(screen.textSelectable);
        // The lists are compared whole, so the order of the buttons, their commands and their keys
        // must all match. Run is the default action and close the cancel action, which is what
        // lets Return start the move and Escape leave it.
        EXPECT_EQ(screen.buttons,
            (QList<TidyButton> { { "Cancel", TidyCommand::close, TidyButtonKey::cancelAction },
                { QString::fromUtf8(c.move), TidyCommand::run, TidyButtonKey::defaultAction } }));
    }
    // Zero takes the plural, which the headline of a report with nothing moved relies on.
    EXPECT_EQ(fileCountText(0), "0 Files");
}

TEST(TidyPreviewScreenTest, AnEmptyPlanIsNothingToTidyWithSettingsOnlyWhenNothingIsTurnedOn)
{
    // A default Preview holds no moves. With the first flag set, the text sends the user to
    // Settings and a button for it appears; Done stays the default action, so Return closes the
    // window rather than opening Settings.
    const auto off = TidyPreviewScreen::of(TidyPhase::Preview {}, true, false);
    EXPECT_EQ(off.kind, Kind::nothingToTidy);
    EXPECT_FALSE(off.listsMoves());
    EXPECT_EQ(off.headline, "Nothing to Tidy");
    EXPECT_EQ(off.text,
        QStringLiteral("No rules or file types are turned on. Choose what to tidy in Settings, then tidy again."));
    EXPECT_EQ(off.buttons,
        (QList<TidyButton> { { "Open Settings…", TidyCommand::openSettings, TidyButtonKey::none },
            { "Done", TidyCommand::close, TidyButtonKey::defaultAction } }));

    // The same empty plan with the flag off: something is turned on but matched nothing, so the
    // Settings button goes and only Done is left.
    const auto on = TidyPreviewScreen::of(TidyPhase::Preview {}, false, false);
    EXPECT_EQ(on.text, QStringLiteral("No file on the Desktop matches the rules and types you turned on."));
    EXPECT_EQ(titles(on), QStringList { "Done" });
}

TEST(TidyPreviewScreenTest, TheReportListsProblemsAndOffersUndoOnlyWhileUndoable)
{
    const MoveReport clean = report(2);
    const auto undoable = TidyPreviewScreen::of(TidyPhase::Moved { clean }, false, true);
    EXPECT_EQ(undoable.kind, Kind::report);
    EXPECT_EQ(undoable.headline, "Moved 2 Files");
    // A clean report has no text and no problems at all, which is not the same as having empty
    // strings.
    EXPECT_EQ(undoable.text, std::nullopt);
    EXPECT_EQ(undoable.problems, std::nullopt);
    EXPECT_EQ(undoable.buttons,
        (QList<TidyButton> { { "Undo Tidy", TidyCommand::undo, TidyButtonKey::none },
            { "Done", TidyCommand::close, TidyButtonKey::defaultAction } }));
    // The same report with only the second flag changed, so the flag alone decides whether undo is
    // offered.
    EXPECT_EQ(titles(TidyPreviewScreen::of(TidyPhase::Moved { clean }, false, false)), QStringList { "Done" });

    // Everything skipped: nothing moved, the problems one per line.
    const MoveReport skipped = report(0,
        { { QUrl::fromLocalFile("/home/me/Desktop/a.txt"), "It is gone." },
            { QUrl::fromLocalFile("/home/me/Desktop/b <b>x.txt"), "It is open." } });
    // The first flag is set here and still adds no Settings button, since it counts only for an
    // empty plan.
    const auto problems = TidyPreviewScreen::of(TidyPhase::Moved { skipped }, true, false);
    EXPECT_EQ(problems.headline, "Moved 0 Files");
    // Each problem is named by the last part of its path, not the whole path. The "<b>" in the
    // second name comes through as written, neither escaped nor stripped, so whatever displays
    // this string has to treat it as plain text.
    EXPECT_EQ(problems.problems, QStringLiteral("a.txt: It is gone.\nb <b>x.txt: It is open."));
    EXPECT_EQ(titles(problems), QStringList { "Done" });
}

TEST(TidyPreviewScreenTest, UndoOutcomesAndFailuresAreMessagesWithSelectableDetails)
{
    struct Case {
        TidyPreviewPhase phase;
        QString headline;
        std::optional<QString> text;
    };
    // The three ways to end in a message: an undo without details, an undo with details and a
    // failure. The stale case takes its expected words from UndoOutcome itself, so a change of
    // that wording does not break this test.
    const Case cases[] = {
        { TidyPhase::Undone { { "Restored 2 Items", std::nullopt } }, "Restored 2 Items", std::nullopt },
        { TidyPhase::Undone { UndoOutcome::stale() }, UndoOutcome::stale().title, UndoOutcome::stale().detail },
        { TidyPhase::Failed { "The Desktop Could Not Be Checked", "The folder “Desktop” is not a folder." },
            "The Desktop Could Not Be Checked", "The folder “Desktop” is not a folder." },
    };
    for (const Case& c : cases) {
        // Both flags are set, yet Done must be the only button: a message offers neither Settings
        // nor undo.
        const auto screen = TidyPreviewScreen::of(c.phase, true, true);
        EXPECT_EQ(screen.kind, Kind::message);
        EXPECT_EQ(screen.headline, c.headline);
        EXPECT_EQ(screen.text, c.text);
        // This holds for the first case too, where there is no text to select.
        EXPECT_TRUE(screen.textSelectable);
        EXPECT_EQ(screen.buttons, (QList<TidyButton> { { "Done", TidyCommand::close, TidyButtonKey::defaultAction } }));
    }
}

TEST(TidyPreviewScreenTest, ReturnAndEscapeAnswerOnlyTheirButtons)
{
    const auto preview = TidyPreviewScreen::of(TidyPhase::Preview { moves(1) }, false, false);
    const auto nothing = TidyPreviewScreen::of(TidyPhase::Preview {}, true, false);
    const auto reported = TidyPreviewScreen::of(TidyPhase::Moved { report(1) }, false, true);
    // The cases hold references, so the three screens above must be named locals that outlive the
    // table; a temporary in their place would dangle.
    struct Case {
        const TidyPreviewScreen& screen;
        int key;
        std::optional<TidyCommand> command;
    };
    // A key finds its command through the buttons' roles: Return and Enter press the default
    // action, Escape the cancel action. Return therefore runs the move on a preview but closes the
    // other two screens.
    const Case cases[] = {
        { preview, Qt::Key_Return, TidyCommand::run },
        { preview, Qt::Key_Enter, TidyCommand::run },
        { preview, Qt::Key_Escape, TidyCommand::close },
        { preview, Qt::Key_Space, std::nullopt },
        // "Open Settings…" and "Undo Tidy" have no key; Escape closes nothing without a cancel button.
        { nothing, Qt::Key_Return, TidyCommand::close },
        { nothing, Qt::Key_Escape, std::nullopt },
        { reported, Qt::Key_Return, TidyCommand::close },
        { reported, Qt::Key_Escape, std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.screen.commandForKey(c.key), c.command) << c.key;
}

TEST(TidyPreviewScreenTest, ARowNamesTheFileItsFoldAndTheFreeNameThere)
{
    // The source and destination names differ on purpose, so the row cannot pass by repeating the
    // source name. The destination is shown from the fold on, without the Desktop or Brimcove
    // folders.
    const auto row = PlannedMoveRow::of(move("Report.pdf", "Documents", "Report 2.pdf"));
    EXPECT_EQ(row.source, "Report.pdf");
    EXPECT_EQ(row.destination, "Documents/Report 2.pdf");
    EXPECT_EQ(row.accessibleText, "Report.pdf moves to Report 2.pdf in Documents");
}
