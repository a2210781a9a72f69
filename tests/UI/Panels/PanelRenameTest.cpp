/*
 * Renames items and folds through the text field inside a panel and checks that each way of ending
 * the edit commits it, and commits it once. A test puts a draft and a rename target in the panel's
 * state, or has the controller begin the rename, and settles so that the field shows. It then
 * presses Return, clicks outside the field or moves the keyboard to another panel. Renaming a fold
 * replaces its panel, so after settle() the panel has to be looked up again under the new name.
 */
#include "App/SettingsStore.h"
#include "UI/Panels/FoldPanel.h"
#include "UI/Panels/FoldPanelController.h"
#include "UI/Panels/PanelsFixture.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QWindow>

namespace
{

const QString notes = QStringLiteral("Notes");

class PanelRenameTest : public PanelsFixture
{
protected:
    QUrl item(const QString& name) const { return url(foldPath(notes) + QLatin1Char('/') + name); }

    // The rename field the panel shows now.
    static QLineEdit* field(FoldPanel* panel)
    {
        // Hidden line edits are passed over, and the result is null when none is showing.
        for (QLineEdit* field : panel->findChildren<QLineEdit*>())
            if (field->isVisible())
                return field;
        return nullptr;
    }

    // A press and release of the left button on the panel, away from any field.
    static void clickOutsideField(FoldPanel* panel)
    {
        // The point is halfway across and 6 pixels above the bottom edge: a panel of 380 by 300 is
        // clicked at (190, 294). The click goes to the window, not to a chosen widget, so Qt finds
        // the receiver as it does for a real click.
        QTest::mouseClick(panel->windowHandle(), Qt::LeftButton, {}, QPoint(panel->width() / 2, panel->height() - 6));
    }

    void renameItem(const QString& from, const QString& to)
    {
        FoldBrowseState& state = panel(notes)->state();
        state.setDraft(to);
        state.setRenaming(FoldBrowseState::RenameTarget::item(item(from)));
        settle();
    }
};

TEST_F(PanelRenameTest, ReturnAndThenAClickRenameOnceAndSelectTheRenamedItem)
{
    renameItem(QStringLiteral("list.txt"), QStringLiteral("groceries.txt"));
    QLineEdit* shown = field(panel(notes));
    ASSERT_NE(shown, nullptr);
    QTest::keyClick(shown, Qt::Key_Return);
    // No events are run between the Return and the click, so the second way of committing meets a
    // rename that has only just been made. One entry in renameSources shows that it added nothing.
    clickOutsideField(panel(notes));
    settle();

    EXPECT_EQ(renameSources, QStringList { QStringLiteral("list.txt") });
    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).second.toStdString();
    EXPECT_TRUE(QFileInfo::exists(item(QStringLiteral("groceries.txt")).toLocalFile()));
    const ItemSelection& selection = panel(notes)->state().selection();
    EXPECT_EQ(selection.items, QSet<QUrl> { item(QStringLiteral("groceries.txt")) });
    EXPECT_EQ(selection.lead, item(QStringLiteral("groceries.txt")));
    EXPECT_EQ(selection.anchor, item(QStringLiteral("groceries.txt")));
}

TEST_F(PanelRenameTest, AFoldRenamedFromItsOwnPanelReplacesThePanelSafely)
{
    // Each way the panel itself commits: the field's Return, a click outside it, losing the keyboard.
    const struct {
        const char* how;
        QString from;
        QString to;
        std::function<void(FoldPanel*)> commit;
    } cases[] = {
        { "Return", QStringLiteral("Notes"), QStringLiteral("Journal"),
            [](FoldPanel* panel) { QTest::keyClick(field(panel), Qt::Key_Return); } },
        { "a click", QStringLiteral("Journal"), QStringLiteral("Diary"), clickOutsideField },
        { "the keyboard leaving", QStringLiteral("Diary"), QStringLiteral("Log"),
            [this](FoldPanel*) { panel(QStringLiteral("Work"))->makeKey(); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // A QPointer turns null when its object is deleted, which lets the last check see that the
        // old panel is gone without touching freed memory.
        QPointer<FoldPanel> old = panel(c.from);
        ASSERT_TRUE(old);
        // The panel must have the keyboard first, or the third case, which gives it to Work, would
        // take nothing away.
        old->makeKey();
        settle();
        controller->beginRename(c.from);
        settle();
        ASSERT_EQ(old->state().renaming(), FoldBrowseState::RenameTarget::fold());
        ASSERT_NE(field(old), nullptr);
        old->state().setDraft(c.to);
        c.commit(old);
        settle();
        EXPECT_TRUE(QFileInfo(foldPath(c.to)).isDir());
        EXPECT_FALSE(QFileInfo::exists(foldPath(c.from)));
        EXPECT_EQ(panel(c.from), nullptr);
        EXPECT_NE(panel(c.to), nullptr);
        EXPECT_FALSE(old) << "the replaced panel is gone once the events ran";
    }
}

TEST_F(PanelRenameTest, ARenamedFoldsNewPanelStandsWhereTheOldOneDidAndTakesOverItsKeyboard)
{
    // Notes was never moved (no stored frame) and stands first in the cascade; a panel made
    // afresh for it would take the next step.
    const Rect first = panel(notes)->frame();
    ASSERT_FALSE(model->settings().layouts().contains(notes));
    QList<FoldPanel*> replacements;
    QObject::connect(controller.get(), &FoldPanelController::keyboardGiven,
        [&](FoldPanel* replacement) { replacements << replacement; });
    int layoutWrites = 0;
    // Connected before the rename, so that adding Journal's frame and dropping Notes' entry are
    // both counted; done as two writes they would give 2.
    QObject::connect(&model->settings(), &SettingsStore::layoutsChanged, [&] { ++layoutWrites; });

    panel(notes)->makeKey();
    settle();
    controller->beginRename(notes);
    settle();
    panel(notes)->state().setDraft(QStringLiteral("Journal"));
    QTest::keyClick(field(panel(notes)), Qt::Key_Return);
    settle();
    FoldPanel* journal = panel(QStringLiteral("Journal"));
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(journal->frame(), first);
    EXPECT_EQ(model->settings().layouts().value(QStringLiteral("Journal")).frame, first);
    EXPECT_FALSE(model->settings().layouts().contains(notes));
    EXPECT_EQ(layoutWrites, 1) << "the frame is carried in one write";
    EXPECT_EQ(replacements, QList<FoldPanel*> { journal });

    // Collapsed and moved: the new panel keeps both. Renamed from the fold menu (which leaves the
    // panel collapsed) and committed as the panel loses the keyboard, which stays where it went.
    controller->toggleCollapse(QStringLiteral("Journal"));
    journal->setFrame({ 300, 500, 380, 40 });
    // Read back from the panel, not taken from the rectangle passed in, so the later comparison
    // holds even if setFrame() adjusts it.
    const Rect collapsed = journal->frame();
    journal->state().setDraft(QStringLiteral("Diary"));
    journal->state().setRenaming(FoldBrowseState::RenameTarget::fold());
    settle();
    panel(QStringLiteral("Work"))->makeKey();
    settle();
    FoldPanel* diary = panel(QStringLiteral("Diary"));
    ASSERT_NE(diary, nullptr);
    EXPECT_EQ(diary->frame(), collapsed);
    EXPECT_TRUE(model->settings().layouts().value(QStringLiteral("Diary")).collapsed);
    // Still only Journal: Work took the keyboard, so Diary was not given it.
    EXPECT_EQ(replacements.size(), 1);
}

} // namespace
