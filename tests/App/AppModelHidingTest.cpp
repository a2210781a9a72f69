#include "ModelFixture.h"

#include <vector>

namespace
{

class AppModelHidingTest : public ModelFixture
{
protected:
    // Reads the value that hiding took over, by default the one for the icons. An empty result
    // means that nothing is taken over, which differs from the stored text "unset".
    std::optional<QString> prior(const QString& key = QStringLiteral("iconVisibility.priorValue")) const
    {
        return domain->string(key);
    }
    // Plants a taken-over value before the model exists, as an earlier run would have left it. A
    // failed ASSERT here ends this helper, not the test that called it.
    void storePrior(const QString& value)
    {
        ASSERT_TRUE(domain->set(QStringLiteral("iconVisibility.priorValue"), PreferencesDomain::Value(value)));
    }
    // Removes both taken-over values, the normal one and the Stage Manager one, so that a case
    // cannot restore what the case before it left behind.
    void forgetPriors()
    {
        for (const char* key : { "iconVisibility.priorValue", "stageManagerIconVisibility.priorValue" })
            ASSERT_TRUE(domain->remove(QString::fromLatin1(key)));
    }
    // Counts the requests to commit renames that come before folds are hidden or lowered.
    int willHide = 0;

    // Builds a model and attaches the counter. The callback is set after makeModel(), so willHide
    // counts only what the test itself causes.
    AppModel& started()
    {
        makeModel();
        model->willHideFolds = [this] { ++willHide; };
        return *model;
    }
};

TEST_F(AppModelHidingTest, IconCommands)
{
    enum class Command { hide, show, toggle };
    struct Case {
        const char* name;
        // Three states matter: no value means the key is absent, which must be told apart from an
        // explicit false because showing has to bring back exactly what was there.
        std::optional<bool> setting; // the icons setting before
        std::optional<QString> stored; // the prior value left by this or an earlier run
        Command command;
        std::optional<bool> settingAfter;
        std::optional<QString> storedAfter;
        // Zero is a real expectation: a command that finds the icons already in the wanted state
        // must not touch the setting.
        int writes; // to the icons setting
    };
    // The stored text that stands for an absent key. Hiding with no key writes true and stores
    // "unset"; showing then removes the key again and clears the stored value, one write each way.
    // With "false" stored, showing writes false instead.
    const QString unset = QStringLiteral("unset");
    const QString no = QStringLiteral("false");
    const std::vector<Case> cases {
        { "hide while the key is absent", std::nullopt, std::nullopt, Command::hide, true, unset, 1 },
        { "hide while shown", false, std::nullopt, Command::hide, true, no, 1 },
        { "hide while already hidden takes nothing over", true, std::nullopt, Command::hide, true, std::nullopt, 0 },
        { "show what we hid puts the absent key back", true, unset, Command::show, std::nullopt, std::nullopt, 1 },
        { "show after a crash restores the earlier run's value", true, no, Command::show, false, std::nullopt, 1 },
        { "show what the user hid writes shown", true, std::nullopt, Command::show, false, std::nullopt, 1 },
        { "show after the user showed them meanwhile changes nothing", false, unset, Command::show, false, unset, 0 },
        { "hide after the user showed them meanwhile remembers their value", false, unset, Command::hide, true, no, 1 },
        { "show while absent does nothing", std::nullopt, std::nullopt, Command::show, std::nullopt, std::nullopt, 0 },
        { "toggle while absent hides", std::nullopt, std::nullopt, Command::toggle, true, unset, 1 },
        { "toggle while hidden shows", true, no, Command::toggle, false, std::nullopt, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forgetPriors();
        if (c.stored)
            storePrior(*c.stored);
        // The setting and its write counter are loaded before the model is built, so the model
        // meets the case's state from its start.
        icons = { c.setting, 0 };
        started();
        // Taken after the start, so that changes announced while starting are not credited to the
        // command.
        const int before = changes;
        switch (c.command) {
        case Command::hide:
            model->setIconsHiddenByUser(true);
            break;
        case Command::show:
            model->setIconsHiddenByUser(false);
            break;
        case Command::toggle:
            model->toggleIcons();
            break;
        }
        EXPECT_EQ(icons.value, c.settingAfter);
        EXPECT_EQ(prior(), c.storedAfter);
        EXPECT_EQ(icons.writes, c.writes);
        // An absent key compares unequal to true, so it counts as icons shown.
        EXPECT_EQ(model->iconsHidden(), c.settingAfter == true);
        // A change is announced exactly when the setting was written; the cases with zero writes
        // must stay silent.
        EXPECT_EQ(changes > before, c.writes > 0);
    }
}

// Follows the widgets through three phases: not linked to the icons, linked to them, and unlinked
// while hidden. Both widget settings take part, the normal one and the Stage Manager one.
TEST_F(AppModelHidingTest, WidgetsFollowTheIconsOnlyWhenSetToAndTheirOwnToggleLeavesTheIcons)
{
    started();
    widgets.value = false;
    model->setIconsHiddenByUser(true);
    EXPECT_EQ(widgets.value, false);
    EXPECT_FALSE(model->widgetsHidden());
    model->setIconsHiddenByUser(false);

    model->setHideWidgets(true); // icons shown: nothing happens yet
    EXPECT_EQ(widgets.value, false);
    model->setIconsHiddenByUser(true);
    EXPECT_EQ(widgets.value, true);
    EXPECT_EQ(stageWidgets.value, true);
    EXPECT_TRUE(model->widgetsHidden());
    model->setIconsHiddenByUser(false);
    EXPECT_EQ(widgets.value, false);
    // This key was absent before the hiding, so it is absent again afterwards, while the normal
    // one returns to the false set at the top of the test.
    EXPECT_EQ(stageWidgets.value, std::nullopt);
    EXPECT_FALSE(model->widgetsHidden());

    // Switching the setting off while hidden gives the widgets back at once; the tile follows later.
    model->setIconsHiddenByUser(true);
    const int before = changes;
    model->setHideWidgets(false);
    EXPECT_EQ(widgets.value, false);
    EXPECT_TRUE(model->widgetsHidden());
    EXPECT_EQ(changes, before);

    // At this point the setting says shown while widgetsHidden() still says hidden. The toggle
    // goes by the setting: false becomes true. Going by the model's answer would have written
    // false and left the widgets visible.
    model->toggleWidgets();
    EXPECT_EQ(widgets.value, true);
    EXPECT_TRUE(model->widgetsHidden());
    EXPECT_EQ(icons.value, true);
    EXPECT_EQ(changes, before + 1);
}

// Runs sequences of steps against one model per case and checks the whole visible state after each
// step, since the outcome depends on who hid the desktop and on which trigger is still active.
TEST_F(AppModelHidingTest, PrivacyTriggerThroughTheModel)
{
    enum class Step { front, focusOn, focusOff, userShows, userHides, privacyOn, privacyOff };
    struct Expect {
        Step step;
        std::optional<QString> app; // for `front`
        bool iconsHidden;
        // True only while the trigger itself did the hiding. Icons that were hidden beforehand
        // leave it false, and so does a user command that takes over.
        bool foldsHiddenByTrigger;
        // Tells whether a listed application is in front, whoever controls the icons: it stays
        // true after the user has shown them again.
        bool privacyAppInFront;
    };
    struct Case {
        const char* name;
        bool privacy;
        std::optional<bool> icons;
        std::vector<Expect> steps;
    };
    const QString listed = QStringLiteral("org.example.Bank");
    const QString other = QStringLiteral("org.example.Editor");
    // Two sources can hold the desktop hidden, a listed application and focus. With both active,
    // bringing another application to the front ends one, yet icons and folds stay hidden; only
    // switching focus off, the last source, shows them.
    const std::vector<Case> cases {
        { "a listed application hides the desktop until another comes to the front", true, std::nullopt,
            { { Step::front, listed, true, true, true }, { Step::front, other, false, false, false } } },
        { "privacy off hides nothing", false, std::nullopt, { { Step::front, listed, false, false, false } } },
        { "icons hidden already: nothing to hide or show", true, true,
            { { Step::front, listed, true, false, true }, { Step::front, other, true, false, false } } },
        { "the user showing the icons takes over", true, false,
            { { Step::front, listed, true, true, true }, { Step::userShows, {}, false, false, true },
                { Step::front, other, false, false, false } } },
        { "the user hiding them while watching keeps them hidden", true, false,
            { { Step::focusOn, {}, true, true, false }, { Step::userHides, {}, true, false, false },
                { Step::focusOff, {}, true, false, false } } },
        { "the desktop comes back when the last source ends", true, std::nullopt,
            { { Step::front, listed, true, true, true }, { Step::focusOn, {}, true, true, true },
                { Step::front, other, true, true, false }, { Step::focusOff, {}, false, false, false } } },
        { "this application in front changes nothing", true, std::nullopt,
            { { Step::front, listed, true, true, true }, { Step::front, AppModel::appId, true, true, true } } },
        { "privacy off while hiding shows the desktop", true, std::nullopt,
            { { Step::front, listed, true, true, true }, { Step::privacyOff, {}, false, false, false } } },
        { "privacy on while a listed application is in front hides at once", false, std::nullopt,
            { { Step::front, listed, false, false, false }, { Step::privacyOn, {}, true, true, true } } },
    };
    // Gives the launcher file an application ID, without which adding it to the privacy list would
    // be refused.
    applicationIds.insert(QStringLiteral("/apps/bank.desktop"), listed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forgetPriors();
        icons = { c.icons, 0 };
        // Clears the application that the case before left in front; otherwise the new model could
        // start with a listed one there.
        frontmost.current = std::nullopt;
        started();
        model->setPrivacyEnabled(c.privacy);
        model->addPrivacyApp(url(QStringLiteral("/apps/bank.desktop")));
        for (const Expect& e : c.steps) {
            // The enum class has no stream output, so the trace shows the step's number: 0 for
            // front, 2 for focusOff.
            SCOPED_TRACE(int(e.step));
            switch (e.step) {
            case Step::front:
                frontmost.activate(e.app);
                break;
            case Step::focusOn:
                model->setFocusHiding(true);
                break;
            case Step::focusOff:
                model->setFocusHiding(false);
                break;
            case Step::userShows:
                model->setIconsHiddenByUser(false);
                break;
            case Step::userHides:
                model->setIconsHiddenByUser(true);
                break;
            case Step::privacyOn:
                model->setPrivacyEnabled(true);
                break;
            case Step::privacyOff:
                model->setPrivacyEnabled(false);
                break;
            }
            EXPECT_EQ(model->iconsHidden(), e.iconsHidden);
            // Checks the setting as well as the model's answer, so that the two cannot drift apart
            // unnoticed.
            EXPECT_EQ(icons.value == true, e.iconsHidden);
            EXPECT_EQ(model->foldsHiddenByTrigger(), e.foldsHiddenByTrigger);
            // No step here hides the folds by hand, so their visibility is simply the opposite of
            // the trigger's hiding.
            EXPECT_EQ(model->presentation().visible, !e.foldsHiddenByTrigger);
            EXPECT_EQ(model->privacyAppInFront(), e.privacyAppInFront);
        }
    }
}

TEST_F(AppModelHidingTest, PrivacyListKeepsOneEntryPerApplicationAndExplainsRefusals)
{
    applicationIds.insert(QStringLiteral("/apps/bank.desktop"), QStringLiteral("org.example.Bank"));
    applicationIds.insert(QStringLiteral("/apps/brimcove.desktop"), AppModel::appId);
    started();
    model->addPrivacyApp(url(QStringLiteral("/apps/bank.desktop")));
    // Adding the same application twice leaves one entry and gives no note: a duplicate is not a
    // refusal.
    model->addPrivacyApp(url(QStringLiteral("/apps/bank.desktop")));
    EXPECT_EQ(model->settings().privacyApps(), QStringList { QStringLiteral("org.example.Bank") });
    EXPECT_EQ(model->privacyNote(), std::nullopt);

    model->addPrivacyApp(url(QStringLiteral("/apps/script.sh")));
    EXPECT_EQ(
        model->privacyNote(), QStringLiteral("“script.sh” has no application ID, so Brimcove cannot recognise it."));
    model->addPrivacyApp(url(QStringLiteral("/apps/brimcove.desktop")));
    EXPECT_EQ(model->privacyNote(), QStringLiteral("Brimcove cannot hide the desktop for itself."));

    // Written straight to the settings, past the model's check for duplicates, so that the removal
    // has to take out both entries of "a".
    model->settings().setPrivacyApps({ QStringLiteral("a"), QStringLiteral("org.example.Bank"), QStringLiteral("a") });
    model->removePrivacyApp(QStringLiteral("a"));
    EXPECT_EQ(model->settings().privacyApps(), QStringList { QStringLiteral("org.example.Bank") });
    // Removing an entry leaves the note from the last refusal in place.
    EXPECT_EQ(model->privacyNote(), QStringLiteral("Brimcove cannot hide the desktop for itself."));
}

TEST_F(AppModelHidingTest, RaisingLoweringAndHidingFolds)
{
    started();
    model->raiseFolds(); // no folds
    EXPECT_FALSE(model->foldsRaised());
    ASSERT_TRUE(model->createFold(QStringLiteral("Work")));

    // While a modal window is up, raising is refused even though there is now a fold to raise.
    modalWindowUp = true;
    model->raiseFolds();
    EXPECT_FALSE(model->foldsRaised());
    modalWindowUp = false;
    model->toggleRaised();
    EXPECT_EQ(model->presentation(), (FoldPresentation { true, true }));

    // Hiding raised, shown folds asks to commit renames twice: once itself, once by lowering.
    model->toggleFoldsHidden();
    EXPECT_EQ(willHide, 2);
    EXPECT_EQ(model->presentation(), (FoldPresentation { false, false }));
    model->toggleFoldsHidden();
    // Shown again, the folds come back lowered: hiding ended the raised state and showing does not
    // restore it.
    EXPECT_EQ(model->presentation(), (FoldPresentation { false, true }));

    // Another application in front lowers them; this one does not.
    model->raiseFolds();
    frontmost.activate(AppModel::appId);
    EXPECT_TRUE(model->foldsRaised());
    frontmost.activate(QStringLiteral("org.example.Editor"));
    EXPECT_FALSE(model->foldsRaised());

    // The folds the trigger hid are shown by the user's toggle; the icons stay hidden.
    model->settings().setPrivacyApps({ QStringLiteral("org.example.Bank") });
    model->setPrivacyEnabled(true);
    frontmost.activate(QStringLiteral("org.example.Bank"));
    EXPECT_TRUE(model->foldsHiddenByTrigger());
    // The toggle takes only the folds away from the trigger. The icons remain under its control
    // and return when an unlisted application comes to the front.
    model->toggleFoldsHidden();
    EXPECT_FALSE(model->foldsHiddenByTrigger());
    EXPECT_FALSE(model->foldsHidden());
    EXPECT_TRUE(model->iconsHidden());
    frontmost.activate(QStringLiteral("org.example.Editor"));
    EXPECT_FALSE(model->iconsHidden());
}

TEST_F(AppModelHidingTest, ADoubleClickOnTheEmptyDesktopTogglesTheIcons)
{
    trusted = true;
    // The model is built without starting, so that the double-click setting is already on when
    // start() decides about the monitor.
    makeModel(false);
    model->settings().setDoubleClickEnabled(true);
    model->start();
    ASSERT_EQ(clicks.made, 1);
    EXPECT_TRUE(clicks.running);

    clicks.onDoubleClick({ 7, true, { QStringLiteral("scroll pane") } });
    EXPECT_EQ(icons.value, true);
    clicks.onDoubleClick({ 7, true, { QStringLiteral("icon"), QStringLiteral("scroll pane") } });
    EXPECT_NE(icons.value, true); // a hidden icon counts as empty desktop
    // The icons are shown again, so this click lands on a real icon and does nothing. The next one
    // hits empty desktop but carries false in its second field and is ignored too.
    clicks.onDoubleClick({ 7, true, { QStringLiteral("icon"), QStringLiteral("scroll pane") } });
    clicks.onDoubleClick({ 7, false, { QStringLiteral("scroll pane") } });
    EXPECT_NE(icons.value, true);

    trusted = false;
    // The loss of trust is noticed here, when the permissions are read again, and stops the
    // running monitor.
    model->refreshPermissions();
    EXPECT_FALSE(clicks.running);
    EXPECT_FALSE(model->accessibilityTrusted());
}

} // namespace
