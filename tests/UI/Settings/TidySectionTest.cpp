/*
 * Drives the tidying section of an open settings window over a real model: fields, boxes and menus
 * write to the stored tidy rules, and the section follows what is stored, whoever changed it.
 * Identity matters as much as value here, since a rule's row must stay the same widget while the
 * rule is edited or moved. The model is made first, by makeModel() or withRules(), and then the
 * window is opened, with openActive() where a test types or moves the focus. The last test runs
 * automatic tidying on a fake clock, with file changes reported by hand.
 */
#include "UI/Settings/SettingsFixture.h"

#include "UI/Settings/ProblemsSection.h"
#include "UI/Settings/RuleRowView.h"
#include "UI/Settings/SettingsView.h"
#include "UI/Settings/TidySection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>

namespace
{

using namespace std::chrono_literals;

class TidySectionTest : public SettingsFixture
{
protected:
    // The model with these rules of the user's and no others.
    void withRules(const QStringList& values)
    {
        makeModel();
        // The list is cleared first, so rules that a new model brings along do not count. Each
        // rule gets its own id, so two equal values would still be two rules.
        model->updateTidyRules([&](TidyRules& rules) {
            rules.custom.clear();
            for (const QString& value : values)
                rules.custom.append({ QUuid::createUuid(), true, CustomRule::Condition::nameContains, value, "Fold" });
        });
    }
    // Read from the store and not from the rows, so it shows what was really written, in rule
    // order.
    QStringList storedValues() const
    {
        QStringList list;
        for (const CustomRule& rule : model->settings().tidyRules().custom)
            list.append(rule.value);
        return list;
    }
    // Clicks after the field's text and types.
    static void typeAtEnd(QLineEdit& field, const char* text)
    {
        // end(false) puts the cursor last and drops any selection, so the keys add to the text
        // instead of replacing it: "Fold" and "s" give "Folds".
        field.setFocus();
        field.end(false);
        QTest::keyClicks(&field, text);
    }
    // The title must match exactly; otherwise the result is null.
    static QAction* item(QMenu& menu, const QString& title)
    {
        for (QAction* action : menu.actions())
            if (action->text() == title)
                return action;
        return nullptr;
    }
};

TEST_F(TidySectionTest, TypingInARuleFieldStoresEveryKeystrokeAndKeepsTheFieldAndItsCursor)
{
    // One rule with an empty value, so the typed letters are the whole text.
    withRules({ QString() });
    auto window = openActive();
    TidySection& tidy = window->view().tidy();
    ASSERT_EQ(tidy.ruleRows().size(), 1);
    RuleRowView* row = tidy.ruleRows().first();
    QStringList stored;
    // Adds the first rule's value at each change notice, so three keys leave three entries. Later
    // edits add entries too, which is why the list is compared right after the typing.
    QObject::connect(&model->settings(), &SettingsStore::tidyRulesChanged,
        [&] { stored.append(model->settings().tidyRules().custom.first().value); });

    row->value().setFocus();
    QTest::keyClicks(&row->value(), "abc");
    EXPECT_EQ(stored, (QStringList { "a", "ab", "abc" }));
    // The same pointer, not just an equal row: a row built anew after each store would lose the
    // focus and the cursor in the middle of a word.
    EXPECT_EQ(tidy.ruleRows(), QList<RuleRowView*> { row }) << "the row was redrawn in place";
    EXPECT_TRUE(row->value().hasFocus());
    EXPECT_EQ(row->value().cursorPosition(), 3);

    // The fold field too; and a change made elsewhere shows in the row.
    typeAtEnd(row->fold(), "s");
    EXPECT_EQ(model->settings().tidyRules().custom.first().fold, "Folds");
    model->updateTidyRules([](TidyRules& rules) { rules.custom.first().value = QStringLiteral("from elsewhere"); });
    EXPECT_EQ(row->value().text(), "from elsewhere");
}

TEST_F(TidySectionTest, AStoredDayCountOutsideTheChoicesShowsBlankAndIsNeverRewritten)
{
    makeModel();
    // Stored through the model before the window opens, because the box itself offers no 45.
    model->updateTidyRules([](TidyRules& rules) {
        rules.sweep.enabled = true;
        rules.sweep.days = 45;
    });
    auto window = openActive();
    TidySection& tidy = window->view().tidy();
    EXPECT_TRUE(tidy.sweepRows().isVisibleTo(&tidy));
    // Index -1 is a combo box with nothing chosen. Falling back to some choice would show a count
    // that is not the stored one.
    EXPECT_EQ(tidy.days().currentIndex(), -1);
    EXPECT_TRUE(tidy.days().currentText().isEmpty());

    // Other edits redraw the section; the count stays as stored.
    typeAtEnd(tidy.sweepFold(), "Old");
    // These edits start from the stored texts "Archive" and "Keep" and only append to them. Each
    // one stores the rules again, so a day count taken from the blank box would overwrite the 45.
    typeAtEnd(tidy.keepTag(), "s");
    tidy.category(FileCategory::video).click();
    // An edit that changes nothing must leave the count alone as well.
    model->updateTidyRules([](TidyRules&) {});
    const AgeSweep& sweep = model->settings().tidyRules().sweep;
    EXPECT_EQ(sweep.days, 45);
    EXPECT_EQ(sweep.fold, "ArchiveOld");
    EXPECT_EQ(sweep.keepTag, "Keeps");
    EXPECT_FALSE(model->settings().tidyRules().enabled.contains(FileCategory::video));
    EXPECT_EQ(tidy.days().currentIndex(), -1);

    // Picking a choice stores it.
    Q_EMIT tidy.days().activated(3);
    // Qt sends activated() only for a choice made by the user, not when code sets the index, so
    // the test emits it itself. Index 3 is the 60-day choice.
    EXPECT_EQ(model->settings().tidyRules().sweep.days, 60);
    EXPECT_EQ(tidy.days().currentText(), "60 days");

    // Switched off, the rows go and their values stay.
    tidy.sweep().click();
    EXPECT_FALSE(model->settings().tidyRules().sweep.enabled);
    EXPECT_FALSE(tidy.sweepRows().isVisibleTo(&tidy));
    EXPECT_EQ(model->settings().tidyRules().sweep.fold, "ArchiveOld");
}

TEST_F(TidySectionTest, TheRuleMenusAddMoveAndRemoveRulesWhoseRowsFollowThem)
{
    withRules({ "a", "b" });
    auto window = openActive();
    TidySection& tidy = window->view().tidy();
    QList<RuleRowView*> rows = tidy.ruleRows();
    ASSERT_EQ(rows.size(), 2);
    RuleRowView* first = rows[0];
    RuleRowView* second = rows[1];
    EXPECT_EQ(first->options().accessibleName(), "Rule options");
    // The first rule cannot go up and the last cannot go down; with two rules each row has just
    // one way to move.
    EXPECT_FALSE(item(first->menu(), "Move Up")->isEnabled());
    EXPECT_TRUE(item(first->menu(), "Move Down")->isEnabled());
    EXPECT_FALSE(item(second->menu(), "Move Down")->isEnabled());

    item(first->menu(), "Move Down")->trigger();
    EXPECT_EQ(storedValues(), (QStringList { "b", "a" }));
    // The two widgets trade places instead of trading contents, so a pointer to a row still means
    // the same rule after a move.
    EXPECT_EQ(tidy.ruleRows(), (QList<RuleRowView*> { second, first })) << "rows keep their rule";
    // The menus have to be brought up to date too: "a" is now last, so it can go up and no longer
    // down.
    EXPECT_TRUE(item(first->menu(), "Move Up")->isEnabled());
    EXPECT_FALSE(item(first->menu(), "Move Down")->isEnabled());

    // A new rule of the user's: on, with its placeholders; a tag rule asks for a tag.
    item(tidy.addRuleMenu(), "Custom Rule")->trigger();
    ASSERT_EQ(tidy.ruleRows().size(), 3);
    RuleRowView* added = tidy.ruleRows().last();
    EXPECT_TRUE(added->enabled().isChecked());
    EXPECT_EQ(added->condition().currentText(), "Name contains");
    EXPECT_EQ(added->value().placeholderText(), "Text");
    EXPECT_EQ(added->fold().placeholderText(), "Fold");
    // Emitted by hand, as a user's choice would be. Index 4 is the tag condition, and the value's
    // placeholder has to change with it.
    Q_EMIT added->condition().activated(4);
    EXPECT_EQ(model->settings().tidyRules().custom.last().condition, CustomRule::Condition::hasTag);
    EXPECT_EQ(added->value().placeholderText(), "Tag");
    added->enabled().click();
    EXPECT_FALSE(model->settings().tidyRules().custom.last().enabled);

    // "Screenshots" twice: two switched-off rules, alike but for their ids.
    item(tidy.addRuleMenu(), "Screenshots")->trigger();
    item(tidy.addRuleMenu(), "Screenshots")->trigger();
    // A copy, so the comparisons below look at one fixed state of the list.
    const QList<CustomRule> rules = model->settings().tidyRules().custom;
    ASSERT_EQ(rules.size(), 5);
    // The expected rule borrows the stored rule's id, so that the comparison covers all the other
    // fields.
    EXPECT_EQ(
        rules[3], (CustomRule { rules[3].id, false, CustomRule::Condition::nameBegins, "Screenshot", "Screenshots" }));
    EXPECT_EQ(
        rules[4], (CustomRule { rules[4].id, false, CustomRule::Condition::nameBegins, "Screenshot", "Screenshots" }));
    // With everything else equal, the id is all that tells these two apart, for instance when one
    // is to be removed.
    EXPECT_NE(rules[3].id, rules[4].id);

    // The keyboard visits the rules where they show, between the categories and "Add Rule".
    tidy.category(FileCategory::code).setFocus();
    // Qt's default tab order follows creation, and that would put rows added later behind "Add
    // Rule". The rows therefore need their place set explicitly, whenever they were made.
    QTest::keyClick(&tidy.category(FileCategory::code), Qt::Key_Tab);
    EXPECT_TRUE(tidy.ruleRows().first()->enabled().hasFocus());
    tidy.addRule().setFocus();
    QTest::keyClick(&tidy.addRule(), Qt::Key_Backtab);
    EXPECT_TRUE(tidy.ruleRows().last()->options().hasFocus());

    // Removing goes by id; the row goes once its menu is done.
    item(second->menu(), "Remove Rule")->trigger();
    // "b" had moved to the front and goes; the empty value is the custom rule that never got any
    // text.
    EXPECT_EQ(storedValues(), (QStringList { "a", "", "Screenshot", "Screenshot" }));
    EXPECT_EQ(tidy.ruleRows().size(), 4);
    EXPECT_FALSE(tidy.ruleRows().contains(second));
    const QPointer<RuleRowView> gone(second);
    // The row leaves the list at once, but the object waits for a deferred delete, because the
    // menu action that removes it belongs to it and is still running. No event loop runs here, so
    // the delete is delivered by hand; the QPointer turns null when the row is destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
}

TEST_F(TidySectionTest, AutomaticTidyingSwitchedOnInTheWindowMovesANewFileAndShowsWhatItCouldNotMove)
{
    // The clock starts a minute early, so the test's files count as added after switching on.
    clock = FakeScheduler(QDateTime::currentDateTimeUtc().addSecs(-60));
    makeModel();
    auto window = open();
    TidySection& tidy = window->view().tidy();

    // It cannot start while the Desktop cannot be listed: the box shows off and the window says why.
    refuse(desktop(), EACCES);
    // The click checks the box, the model declines, and the section has to uncheck it again.
    tidy.continuous().click();
    EXPECT_FALSE(tidy.continuous().isChecked());
    EXPECT_FALSE(model->settings().continuousTidy());
    ASSERT_FALSE(window->view().problems().problems().isEmpty());
    EXPECT_TRUE(window->view().problems().problems().first().startsWith("Automatic tidying was not turned on"));
    refusals.clear();
    tidy.continuous().click();
    EXPECT_TRUE(tidy.continuous().isChecked());
    EXPECT_TRUE(model->settings().continuousTidy());
    EXPECT_FALSE(tidy.note().isVisibleTo(&tidy));

    tree().file(QStringLiteral("Desktop/report.pdf"), "draft").file(QStringLiteral("Desktop/stuck.pdf"), "x");
    // Set before the clock moves, so this one rename fails while report.pdf goes through: a file
    // that cannot be moved must not hold up the others.
    renameErrors.insert(QStringLiteral("stuck.pdf"), EIO);
    watcher.onChange({ desktop() + "/report.pdf", desktop() + "/stuck.pdf" }, false);
    // Puts the fake clock past the delay before new files are moved; no real time passes.
    clock.advance(10500ms);
    EXPECT_TRUE(QFileInfo::exists(foldPath("Documents") + "/report.pdf"));
    // Fatal on failure, because the note is dereferenced below.
    ASSERT_TRUE(model->tidyNote());
    EXPECT_TRUE(tidy.note().isVisibleTo(&tidy));
    EXPECT_EQ(tidy.note().text(), *model->tidyNote());
    // One heading, then a line for each file, beginning with its name.
    EXPECT_TRUE(tidy.note().text().startsWith("Problems while tidying automatically:\nstuck.pdf: "));

    // Switching off clears the note.
    tidy.continuous().click();
    EXPECT_FALSE(model->settings().continuousTidy());
    EXPECT_FALSE(tidy.note().isVisibleTo(&tidy));
}

} // namespace
