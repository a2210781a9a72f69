/*
 * Drives the control that lets a panel steer a shared preview, using a fake preview that records
 * its state. Toggling hands the preview a source built from the visible part of the selection and
 * takes the keyboard; emptying the selection, toggling again or another panel's takeover gives it
 * up. Counters record how often the panel was asked to take the keyboard and how often it was told
 * that the preview left it. While in control, the panel also keeps the preview above its own level
 * and later restores the level it found.
 */
#include "Panels/PreviewControl.h"
#include "Panels/FoldBrowseState.h"
#include "Panels/WindowLevel.h"
#include "Support/FakePreview.h"

#include <gtest/gtest.h>

namespace
{
// Only the address matters; no such file is created.
QUrl item(const char* name)
{
    return QUrl::fromLocalFile(QStringLiteral("/tmp/Fold/") + QLatin1String(name));
}

// One panel with four visible items, steering the fake preview.
struct Fixture {
    // Members are initialised in this order, so the state, the preview and the counters must stand
    // before the control that uses them. The callbacks capture this, so a fixture must stay where
    // it was built.
    FoldBrowseState state;
    FakePreview preview;
    // Read through a callback, so a later change takes effect the next time the control asks for
    // the level.
    int level = WindowLevel::desktop;
    int keyed = 0;
    int left = 0;
    PreviewControl control { state, preview.port(),
        PreviewControl::Panel { [this] { return level; }, [this] { ++keyed; }, [this] { ++left; } } };
    const QList<QUrl> visible { item("a"), item("b"), item("c"), item("d") };

    Fixture() { state.setVisible(visible); }
    void select(QList<QUrl> urls, const QUrl& lead)
    {
        state.setSelection(ItemSelection { QSet<QUrl>(urls.begin(), urls.end()), lead, lead });
    }
};
} // namespace

TEST(PreviewControl, NothingSelectedOpensNothing)
{
    Fixture f;
    f.control.togglePreview();
    EXPECT_FALSE(f.control.controlsPreview());
    EXPECT_FALSE(f.preview.state->visible);
    EXPECT_EQ(f.keyed, 0);
    // A selection of items no longer shown counts as nothing.
    f.select({ item("gone") }, item("gone"));
    f.control.togglePreview();
    EXPECT_FALSE(f.preview.state->visible);
}

TEST(PreviewControl, ShowsTheSelectionInDisplayOrderFromTheLead)
{
    Fixture f;
    // The lead is c, but the source follows the display order a, c. Hence the index is 1, not 0.
    f.select({ item("c"), item("a") }, item("c"));
    f.control.togglePreview();
    EXPECT_EQ(f.keyed, 1);
    ASSERT_TRUE(f.control.controlsPreview());
    EXPECT_TRUE(f.preview.state->visible);
    EXPECT_EQ(f.preview.state->source.count(), 2);
    EXPECT_EQ(f.preview.state->source.itemAt(0), item("a"));
    EXPECT_EQ(f.preview.state->source.itemAt(1), item("c"));
    EXPECT_EQ(f.preview.state->source.itemAt(2), std::nullopt);
    EXPECT_EQ(f.preview.state->source.itemAt(-1), std::nullopt);
    EXPECT_EQ(f.preview.state->index, 1);
    // With two items the arrows are the preview's own.
    EXPECT_FALSE(f.preview.state->source.handleKey(PreviewKey::right));
    EXPECT_EQ(f.state.selection().lead, item("c"));
    // Toggling again closes it and hands it back.
    f.control.togglePreview();
    EXPECT_FALSE(f.control.controlsPreview());
    EXPECT_FALSE(f.preview.state->visible);
    EXPECT_EQ(f.left, 1);
}

TEST(PreviewControl, ArrowsMoveASingleSelectionAndStopAtTheEnds)
{
    Fixture f;
    f.select({ item("c") }, item("c"));
    f.control.togglePreview();
    int announced = 0;
    QObject::connect(&f.state, &FoldBrowseState::selectionChanged, [&] { ++announced; });
    struct Step {
        PreviewKey key;
        const char* lead;
    };
    // Starting at c: right goes to d, down stays on d at the end, left returns to c and up goes to
    // b. The key counts as handled even where the selection cannot move, so the preview does not
    // act on it as well.
    for (const Step& step : { Step { PreviewKey::right, "d" }, Step { PreviewKey::down, "d" },
             Step { PreviewKey::left, "c" }, Step { PreviewKey::up, "b" } }) {
        EXPECT_TRUE(f.preview.state->source.handleKey(step.key));
        EXPECT_EQ(f.state.selection().lead, item(step.lead));
        EXPECT_EQ(f.state.selection().items, QSet<QUrl> { item(step.lead) });
    }
    // One signal for each step, the one that stays on d included.
    EXPECT_EQ(announced, 4);
    EXPECT_FALSE(f.preview.state->source.handleKey(PreviewKey::other));
    EXPECT_EQ(f.preview.shown(), item("b"));
}

TEST(PreviewControl, FollowsTheSelectionAndClosesWhenItEmpties)
{
    Fixture f;
    f.select({ item("a") }, item("a"));
    f.control.togglePreview();
    const int reloads = f.preview.state->reloads;
    f.select({ item("b"), item("d") }, item("d"));
    // The test passes the change on itself, in the role of the panel. The reload count is only
    // compared as greater, since the exact number does not matter.
    f.control.selectionChanged();
    EXPECT_GT(f.preview.state->reloads, reloads);
    EXPECT_EQ(f.preview.state->index, 1);
    EXPECT_EQ(f.left, 0);

    f.state.setSelection(ItemSelection {});
    f.control.selectionChanged();
    EXPECT_FALSE(f.control.controlsPreview());
    EXPECT_FALSE(f.preview.state->visible);
    // The source must be cleared too, or the preview would still refer to a panel that no longer
    // steers it.
    EXPECT_EQ(f.preview.state->source.owner, nullptr);
    EXPECT_EQ(f.left, 1);
    // Not steering any more: selection changes leave the preview alone.
    f.control.selectionChanged();
    EXPECT_EQ(f.left, 1);
}

TEST(PreviewControl, StaysAboveThePanelAndRestoresTheFirstRememberedLevel)
{
    Fixture f;
    f.preview.state->level = WindowLevel::normal;
    f.select({ item("a") }, item("a"));
    f.control.togglePreview();
    // At the desktop level the preview is above the panel already.
    EXPECT_EQ(f.preview.state->level, WindowLevel::normal);
    EXPECT_EQ(f.control.previewLevelBefore(), std::nullopt);

    f.level = WindowLevel::floating;
    f.control.liftPreview();
    EXPECT_EQ(f.preview.state->level, WindowLevel::floating + 1);
    EXPECT_EQ(f.control.previewLevelBefore(), WindowLevel::normal);
    // The second lift finds the preview at a level the control itself set. Remembering that one
    // would leave the preview raised after release, so the first remembered level has to survive.
    f.level = 10;
    f.control.liftPreview();
    EXPECT_EQ(f.preview.state->level, 11);
    EXPECT_EQ(f.control.previewLevelBefore(), WindowLevel::normal);

    f.control.setControlsPreview(false);
    EXPECT_EQ(f.preview.state->level, WindowLevel::normal);
    EXPECT_EQ(f.control.previewLevelBefore(), std::nullopt);
    EXPECT_EQ(f.left, 1);
}

TEST(PreviewControl, AnotherPanelTakesOverAndTheFirstHandsBack)
{
    // Both controls use the same fake preview, while each has its own selection and its own
    // counter.
    Fixture first;
    FoldBrowseState otherState;
    otherState.setVisible({ item("x") });
    otherState.setSelection(ItemSelection { { item("x") }, item("x"), item("x") });
    int otherLeft = 0;
    PreviewControl other(otherState, first.preview.port(),
        PreviewControl::Panel { [] { return WindowLevel::desktop; }, [] {}, [&] { ++otherLeft; } });

    first.select({ item("a") }, item("a"));
    first.control.togglePreview();
    // The preview is already visible, but another panel controls it, so this toggle takes it over
    // instead of closing it.
    other.togglePreview();
    EXPECT_FALSE(first.control.controlsPreview());
    EXPECT_EQ(first.left, 1);
    EXPECT_TRUE(other.controlsPreview());
    EXPECT_EQ(first.preview.shown(), item("x"));
    // Losing the keyboard is reported by the panel in control only.
    first.preview.resignKey();
    EXPECT_EQ(otherLeft, 1);
    EXPECT_EQ(first.left, 1);
}

TEST(PreviewControl, WithoutAPreviewNothingHappens)
{
    Fixture f;
    f.preview.state->exists = false;
    f.select({ item("a") }, item("a"));
    f.control.togglePreview();
    // Even a direct request for control is refused when there is no preview, and the panel is not
    // asked to take the keyboard.
    f.control.setControlsPreview(true);
    EXPECT_FALSE(f.control.controlsPreview());
    EXPECT_EQ(f.keyed, 0);
}
