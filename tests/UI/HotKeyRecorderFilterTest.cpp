/*
 * Sends key events to a small window and checks which go to the recorder and which reach its line
 * edits, its Tab order and its Ctrl+W shortcut. The fixture builds the filter over a port of two
 * callbacks: one tells whether recording runs, the other takes a combination and answers true when
 * the key is used up. Accepted combinations land in a table that the tests compare afterwards. The
 * last test checks the translation from Qt key events to stored combinations on its own.
 */
#include "UI/HotKeyRecorderFilter.h"
#include "HotKeys/HotKeyRecorder.h"
#include "UI/KeyCombination.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>

namespace
{

// Modifier bits of a stored combination. The table in the last test pairs them with Qt's
// modifiers: Ctrl gives control, Meta command, Alt option. Ctrl+Meta is therefore 0x1000 | 0x100 =
// 0x1100.
constexpr uint32_t command = 0x100;
constexpr uint32_t shift = 0x200;
constexpr uint32_t option = 0x800;
constexpr uint32_t control = 0x1000;

// The recorder as the model drives it, over a table of stored combinations.
struct Recording {
    HotKeyRecorder recorder;
    std::map<HotKeyRole, HotKeyCombo> combos { { HotKeyRole::hideIcons, { 4, control | command } },
        { HotKeyRole::raiseFolds, { 5, control | command } } };

    // Both callbacks capture `this`, so a Recording must neither move nor be destroyed while a
    // filter uses its port.
    HotKeyRecorderFilter::Recorder port()
    {
        return { [this] { return recorder.recording.has_value(); },
            [this](const HotKeyCombo& combo) {
                // The recorder asks for the other roles' combinations through this lookup to find
                // duplicates. `combos[role]` inserts an empty entry for a role the table lacks.
                const auto response = recorder.keyDown(combo, [this](HotKeyRole role) { return combos[role]; });
                if (response.reaction == HotKeyRecorder::Reaction::accept)
                    combos[response.role] = response.combo;
                // Refused and cancelled keys count as used up too; only passThrough lets the key
                // travel on to the focused widget.
                return response.reaction != HotKeyRecorder::Reaction::passThrough;
            } };
    }
};

class HotKeyRecorderFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        auto* close = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), &window);
        QObject::connect(close, &QShortcut::activated, [this] { ++closed; });
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        first->setFocus();
    }

    QWidget window;
    // Created without a parent; adding them to the window's layout in SetUp makes the window their
    // owner.
    QLineEdit* first = new QLineEdit;
    QLineEdit* second = new QLineEdit;
    int closed = 0;
    Recording recording;
    // Declared after `recording`, so it is destroyed first and its callbacks never outlive what
    // they capture.
    HotKeyRecorderFilter filter { recording.port() };
};

TEST_F(HotKeyRecorderFilterTest, KeysGoToTheRecorderFirstWhileRecording)
{
    recording.recorder.start(HotKeyRole::raiseFolds);

    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_TRUE(second->hasFocus()) << "Tab passes through";
    EXPECT_EQ(recording.recorder.recording, HotKeyRole::raiseFolds);

    QTest::keyClick(second, Qt::Key_K, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(recording.recorder.note,
        QStringLiteral("A shortcut needs Ctrl or Super, so that it never takes over ordinary typing."));
    EXPECT_TRUE(second->text().isEmpty()) << "a refused key is not typed";

    QTest::keyClick(second, Qt::Key_H, Qt::ControlModifier | Qt::MetaModifier);
    ASSERT_TRUE(recording.recorder.note.has_value());
    EXPECT_TRUE(recording.recorder.note->contains(QStringLiteral("is already the shortcut for")));
    EXPECT_EQ(recording.recorder.recording, HotKeyRole::raiseFolds);

    // Accepted as { 13, control }, which ends the recording. The same press below therefore
    // reaches the shortcut and raises `closed` from 0 to 1.
    QTest::keyClick(second, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(closed, 0) << "recording Control+W does not run the window's shortcut";
    EXPECT_EQ(recording.combos[HotKeyRole::raiseFolds], (HotKeyCombo { 13, control }));
    EXPECT_FALSE(recording.recorder.recording.has_value());

    QTest::keyClick(second, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(closed, 1) << "once recording ended, shortcuts work again";
}

TEST_F(HotKeyRecorderFilterTest, EscapeCancelsWithoutAChange)
{
    recording.recorder.start(HotKeyRole::hideIcons);
    QTest::keyClick(first, Qt::Key_Escape);
    EXPECT_FALSE(recording.recorder.recording.has_value());
    EXPECT_EQ(recording.combos[HotKeyRole::hideIcons], (HotKeyCombo { 4, control | command }));
}

TEST(KeyCombinationTest, EventsBecomeStoredCombinations)
{
    const struct {
        QKeyEvent event;
        std::optional<HotKeyCombo> combo;
    } cases[] = {
        { QKeyEvent(QEvent::KeyPress, Qt::Key_H, Qt::ControlModifier | Qt::MetaModifier),
            HotKeyCombo { 4, control | command } },
        { QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier | Qt::AltModifier),
            HotKeyCombo { 0, shift | option } },
        { QKeyEvent(QEvent::KeyPress, Qt::Key_F5, Qt::ControlModifier), HotKeyCombo { 96, control } },
        { QKeyEvent(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier), HotKeyCombo { 48, shift } },
        // An X11 press carries its keysym; a lower-case letter is the same key.
        { QKeyEvent(QEvent::KeyPress, Qt::Key_G, Qt::ControlModifier, 42, 0x67, 0), HotKeyCombo { 5, control } },
        { QKeyEvent(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier), std::nullopt },
    };
    // A modifier pressed alone gives no combination, and Backtab, Qt's key for Shift+Tab, keeps
    // its shift bit.
    for (const auto& c : cases)
        EXPECT_EQ(keyCombination(c.event), c.combo) << c.event.key();
}

} // namespace
