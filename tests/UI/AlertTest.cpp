/*
 * Checks alerts at three levels: the content, which decides the button titles and the answer for
 * each way out; the dialog, which turns keys, clicks and closing into one answered signal; and the
 * presenter, which queues alerts and shows them one at a time from the event loop. The presenter
 * tests hand in hooks that count preparations, fake a running drag and replace the retry timer by
 * a clock the test moves itself. The last tests cover an alert with a text field and the folder
 * chooser.
 */
#include "Support/EventLoopWait.h"
#include "Support/FakeScheduler.h"
#include "UI/AlertContent.h"
#include "UI/AlertDialog.h"
#include "UI/AlertPresenter.h"
#include "UI/FolderChooser.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace
{

// findChildren() lists siblings in the order they were added to their parent, so the tests use the
// index here as the button's answer.
QList<QPushButton*> buttonsOf(const QDialog& dialog)
{
    return dialog.findChildren<QPushButton*>();
}

TEST(AlertContentTest, ButtonsAndWhatEachWayOutAnswers)
{
    // An empty list gets a single "OK". Closing answers "Cancel" wherever it stands, index 0 in
    // the fifth row, and otherwise the last button. Escape does the same, except that with one or
    // two buttons and no "Cancel" it answers nothing. Titles are given with every "&" doubled, so
    // "A && B" is shown from "A &&&& B".
    const struct {
        QStringList given;
        QStringList shown;
        std::optional<int> escape;
        int close;
    } cases[] = {
        { {}, { "OK" }, std::nullopt, 0 },
        { { "Done" }, { "Done" }, std::nullopt, 0 },
        { { "Move", "Cancel" }, { "Move", "Cancel" }, 1, 1 }, // Escape answers "Cancel"
        { { "Move", "Keep" }, { "Move", "Keep" }, std::nullopt, 1 },
        { { "Cancel", "Retry", "Stop" }, { "Cancel", "Retry", "Stop" }, 0, 0 },
        { { "Replace", "Keep Both", "Cancel" }, { "Replace", "Keep Both", "Cancel" }, 2, 2 },
        { { "Save & Quit", "A && B", "&", "Stop" }, { "Save && Quit", "A &&&& B", "&&", "Stop" }, 3, 3 },
    };
    for (const auto& c : cases) {
        const auto content = AlertContent::question("T", "D", c.given);
        EXPECT_EQ(content.buttons, c.shown) << c.given.join('|').toStdString();
        EXPECT_EQ(content.escapeAnswer, c.escape) << c.given.join('|').toStdString();
        EXPECT_EQ(content.closeAnswer, c.close) << c.given.join('|').toStdString();
        EXPECT_EQ(content.answerForKey(Qt::Key_Escape), c.escape);
        EXPECT_EQ(content.answerForKey(Qt::Key_Return), 0);
        EXPECT_EQ(content.answerForKey(Qt::Key_Enter), 0);
        // Space has no fixed answer, since a push button with the focus takes it as its own click.
        EXPECT_EQ(content.answerForKey(Qt::Key_Space), std::nullopt);
    }
    // A message is a question without buttons, so the first row above holds for messages too.
    EXPECT_EQ(AlertContent::message("T", "D"), AlertContent::question("T", "D", {}));
}

// One way of dismissing a dialog, done the way a user would.
enum class Way { escape, returnKey, closeWindow, clickSecond, clickFirst };

// The click cases index the button list directly, so clickSecond needs a dialog with at least two
// buttons.
void dismiss(AlertDialog& dialog, Way way)
{
    auto key = [&](int code) {
        // focusWidget() names the dialog's focus child even while its window is not active, so the
        // key goes where a user's would. If that child ignores it, Qt passes it up to the dialog.
        QWidget* target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    };
    switch (way) {
    case Way::escape:
        key(Qt::Key_Escape);
        break;
    case Way::returnKey:
        key(Qt::Key_Return);
        break;
    case Way::closeWindow:
        dialog.close();
        break;
    case Way::clickFirst:
        buttonsOf(dialog)[0]->click();
        break;
    case Way::clickSecond:
        buttonsOf(dialog)[1]->click();
        break;
    }
}

// Runs each way out on a fresh dialog and collects every answer in a list, so that a missing
// answer and a repeated one both show.
TEST(AlertDialogTest, EachWayOutAnswersItsButtonOnce)
{
    const struct {
        QStringList buttons;
        Way way;
        std::optional<int> answer; // none: the dialog stays open
    } cases[] = {
        { { "A", "B", "C" }, Way::escape, 2 },
        { { "A", "B", "C" }, Way::returnKey, 0 },
        { { "A", "B", "C" }, Way::closeWindow, 2 },
        { { "A", "B", "C" }, Way::clickSecond, 1 },
        { { "A", "B" }, Way::escape, std::nullopt },
        { { "Move to Trash", "Cancel" }, Way::escape, 1 },
        { { "A", "B" }, Way::returnKey, 0 },
        { { "A", "B" }, Way::closeWindow, 1 },
        { { "A", "B" }, Way::clickSecond, 1 },
        { { "A" }, Way::closeWindow, 0 },
        { {}, Way::returnKey, 0 },
        { {}, Way::closeWindow, 0 },
        { {}, Way::clickFirst, 0 },
    };
    for (const auto& c : cases) {
        AlertDialog dialog(AlertContent::question("Title", "Detail", c.buttons));
        QList<int> answers;
        QObject::connect(&dialog, &AlertDialog::answered, [&](int i) { answers.append(i); });
        dialog.show();
        // Focus on the last button, so Return must still answer the first.
        buttonsOf(dialog).last()->setFocus();
        dismiss(dialog, c.way);
        const auto label = c.buttons.join('|').toStdString() + " way " + std::to_string(static_cast<int>(c.way));
        if (c.answer) {
            EXPECT_EQ(answers, QList<int> { *c.answer }) << label;
            EXPECT_FALSE(dialog.isVisible()) << label;
            // Closing again after the answer must not emit a second one.
            dialog.close();
            EXPECT_EQ(answers.size(), 1) << label << ": answered twice";
        } else {
            EXPECT_TRUE(answers.isEmpty()) << label;
            EXPECT_TRUE(dialog.isVisible()) << label;
        }
    }
}

TEST(AlertDialogTest, TextsAndButtonTitlesShowAsWritten)
{
    // The texts hold markup, an entity and a bare "&", which rich text or the mnemonic rule would
    // change if either were applied to them unescaped.
    AlertDialog dialog(AlertContent::question("<b>x</b>", "a &amp; <i>b</i>", { "Save & Quit", "<b>No</b>" }));
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        labels.append(label->text());
    }
    EXPECT_EQ(labels, (QStringList { "<b>x</b>", "a &amp; <i>b</i>" }));

    // What a reader (and the eye) gets once the mnemonic rule has been applied.
    QStringList titles;
    // The accessible name has the mnemonic marks resolved: the button's "Save && Quit" reads as
    // "Save & Quit", while an undoubled "&" would be swallowed.
    for (QPushButton* button : buttonsOf(dialog))
        titles.append(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name));
    EXPECT_EQ(titles, (QStringList { "Save & Quit", "<b>No</b>" }));
    EXPECT_TRUE(buttonsOf(dialog)[0]->isDefault());
}

// Supplies the presenter's hooks from fields the test can read and change. The hooks capture the
// fixture, so a change to `dragging` counts the next time the presenter asks.
class AlertPresenterTest : public ::testing::Test
{
protected:
    AlertPresenterHooks hooks()
    {
        return { [this] {
                    ++prepared;
                    // Overwritten on each preparation, so it tells only whether a modal window was
                    // already up at the latest one.
                    preparedWhileShowing = QApplication::activeModalWidget() != nullptr;
                },
            [this] { return dragging; }, retryInterval, clock.scheduler() };
    }

    static constexpr std::chrono::milliseconds retryInterval { 10 };
    FakeScheduler clock;

    int prepared = 0;
    bool preparedWhileShowing = false;
    bool dragging = false;
};

// Queues a message and a question before the event loop runs, then follows them through: neither
// shows at once, the message comes first, and the question comes only after the message is
// dismissed.
TEST_F(AlertPresenterTest, ShowsOnTheNextPassOneAfterAnotherAndRepliesWithTheIndex)
{
    QObject owner;
    auto* presenter = new AlertPresenter(hooks(), &owner);
    QList<int> replies;
    presenter->showMessage("First", "One");
    presenter->ask("Second", "Two", { "Yes", "No", "Later" }, [&](int i) { replies.append(i); });

    // Showing must not happen inside the call itself, so nothing may be up or prepared before the
    // first pass.
    EXPECT_EQ(presenter->currentDialog(), nullptr) << "shown before the main loop ran";
    EXPECT_EQ(prepared, 0);

    ASSERT_TRUE(runUntil([&] { return presenter->currentDialog() != nullptr; }));
    EXPECT_EQ(presenter->currentDialog()->content().title, "First");
    EXPECT_EQ(QApplication::activeModalWidget(), presenter->currentDialog());
    EXPECT_EQ(prepared, 1);
    EXPECT_FALSE(preparedWhileShowing);

    // The question waits behind the message however long the loop runs.
    QApplication::processEvents();
    EXPECT_EQ(presenter->currentDialog()->content().title, "First");

    buttonsOf(*presenter->currentDialog())[0]->click();
    // The click must have cleared the current dialog, or this wait would end at once on the old
    // one and the title check below would fail.
    ASSERT_TRUE(runUntil([&] { return presenter->currentDialog() != nullptr; }));
    EXPECT_EQ(presenter->currentDialog()->content().title, "Second");
    EXPECT_EQ(prepared, 2);

    // Closing a question with three buttons and no "Cancel" answers the last, index 2.
    presenter->currentDialog()->close();
    EXPECT_EQ(replies, QList<int> { 2 });
}

TEST_F(AlertPresenterTest, WaitsWhileAMenuIsOpenOrADragRuns)
{
    QObject owner;
    auto* presenter = new AlertPresenter(hooks(), &owner);

    QMenu menu;
    menu.addAction("Item");
    menu.popup(QPoint(10, 10));
    ASSERT_EQ(QApplication::activePopupWidget(), &menu);
    presenter->showMessage("Later", "");
    // Five passes of at most 20 ms give the presenter several chances to show the alert wrongly
    // over the menu.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(presenter->currentDialog(), nullptr);
    EXPECT_EQ(prepared, 0);

    // The drag starts before the menu closes, so there is no moment between them in which the
    // alert would be free to show.
    dragging = true;
    menu.close();
    // The retry runs on the fake clock, so event loop passes alone would not bring it; the clock
    // has to move by the whole interval.
    clock.advance(retryInterval);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(presenter->currentDialog(), nullptr);

    dragging = false;
    clock.advance(retryInterval);
    ASSERT_TRUE(runUntil([&] { return presenter->currentDialog() != nullptr; }));
    EXPECT_EQ(prepared, 1);
    presenter->currentDialog()->close();
}

// The presenter is a child of `owner`, so each inner block destroys it on leaving: first with the
// question still queued, then with its dialog open.
TEST_F(AlertPresenterTest, NothingRunsOnceTheOwnerIsGone)
{
    bool replied = false;
    {
        QObject owner;
        auto* presenter = new AlertPresenter(hooks(), &owner);
        presenter->ask("Gone", "", { "A", "B" }, [&](int) { replied = true; });
    }
    // Gives a call left over from the destroyed presenter its chance to run and be noticed.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // An open question goes with its owner, unanswered.
    {
        QObject owner;
        auto* presenter = new AlertPresenter(hooks(), &owner);
        presenter->ask("Open", "", { "A", "B" }, [&](int) { replied = true; });
        ASSERT_TRUE(runUntil([&] { return presenter->currentDialog() != nullptr; }));
    }
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The count spans both halves: 0 for the question that never showed and 1 for the one that
    // did.
    EXPECT_EQ(prepared, 1);
    EXPECT_FALSE(replied);
}

} // namespace

namespace
{

// Setting `field` on the content is what gives the dialog a line edit. The edit must hold the
// focus from the start, and Return pressed in it must still reach the first button.
TEST(AlertDialogTest, APromptsFieldTakesTheTypingAndReturnAnswersTheFirstButton)
{
    AlertContent content = AlertContent::question("Save Layout", "Detail", { "Save Layout", "Cancel" });
    content.field = QStringLiteral("Layout Name");
    AlertDialog dialog(content);
    QList<int> answers;
    QObject::connect(&dialog, &AlertDialog::answered, [&](int i) { answers.append(i); });
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_NE(dialog.field(), nullptr);
    EXPECT_EQ(dialog.field()->size(), QSize(260, 24));
    EXPECT_EQ(dialog.field()->placeholderText(), "Layout Name");
    EXPECT_EQ(dialog.field()->accessibleName(), "Layout Name");
    EXPECT_EQ(dialog.focusWidget(), dialog.field());

    // The keys go to whatever has the focus, not to the field by name, so they also prove that the
    // field took it.
    QTest::keyClicks(dialog.focusWidget(), "Desk <b>");
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(answers, QList<int> { 0 });
    EXPECT_EQ(dialog.field()->text(), "Desk <b>");
    EXPECT_EQ(AlertDialog(AlertContent::message("T", "D")).field(), nullptr);
}

TEST(FolderChooserTest, ChoosesOneFolderWithItsOwnButtonAndMessage)
{
    std::unique_ptr<QFileDialog> chooser(FolderChooser::make(QDir::homePath()));
    EXPECT_EQ(chooser->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(chooser->testOption(QFileDialog::ShowDirsOnly));
    // Qt's own dialog is made of widgets, which is what lets the label search below find the
    // message; a native one would have none to offer.
    EXPECT_TRUE(chooser->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(chooser->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(chooser->labelText(QFileDialog::Accept), "Show as Portal");
    bool messageShown = false;
    for (const QLabel* label : chooser->findChildren<QLabel*>())
        messageShown |= label->text() == FolderChooser::message && label->textFormat() == Qt::PlainText;
    EXPECT_TRUE(messageShown);
    EXPECT_EQ(FolderChooser::message,
        "Choose a folder to show on the desktop as a fold. The folder and its files stay where they are.");
}

} // namespace
