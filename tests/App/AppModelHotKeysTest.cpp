#include "ModelFixture.h"

#include <vector>

namespace
{

// The modifiers shared by the combinations registered at the start; the messages show them as
// Ctrl+Super.
constexpr std::uint32_t controlCommand = HotKeyCombo::control | HotKeyCombo::command;
constexpr std::uint32_t keyH = 4;
constexpr std::uint32_t keyK = 40;

class AppModelHotKeysTest : public ModelFixture
{
};

// When the session offers no shortcuts at all, the model attempts no registration and gives all
// seven roles the same explanation.
TEST_F(AppModelHotKeysTest, ASessionWithoutGlobalShortcutsSaysSoForEveryRole)
{
    hotKeys.unavailable = QStringLiteral("This session does not allow global shortcuts.");
    makeModel();
    EXPECT_TRUE(hotKeys.registrations.isEmpty());
    ASSERT_EQ(model->hotKeyErrors().size(), 7);
    for (const QString& text : model->hotKeyErrors())
        EXPECT_EQ(text, *hotKeys.unavailable);
    EXPECT_TRUE(model->problems().isEmpty()) << "nothing the user can fix";

    // A change is turned down as well: nothing is registered, and the stored combination stays at
    // H.
    model->setHotKey(HotKeyRole::hideIcons, { keyK, controlCommand });
    EXPECT_TRUE(hotKeys.registrations.isEmpty());
    EXPECT_EQ(model->combo(HotKeyRole::hideIcons), (HotKeyCombo { keyH, controlCommand }));
    EXPECT_EQ(model->hotKeyErrors().value(HotKeyRole::hideIcons), *hotKeys.unavailable);
}

TEST_F(AppModelHotKeysTest, StartRegistersEveryRoleAndReportsTheOneThatIsTaken)
{
    // Set before the model is built, because the registrations happen during its start.
    hotKeys.statusByKeyCode.insert(keyH, 10);
    makeModel();

    // Key codes in the order of the roles, whose numbers begin at 1: index 0 is key 4 under number
    // 1, index 1 is key 5 under number 2. The refused key is in the list too, since attempts are
    // noted whatever their status.
    const std::vector<std::uint32_t> keyCodes { 4, 5, 13, 45, 14, 38, 0 };
    ASSERT_EQ(hotKeys.registrations.size(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(hotKeys.registrations[i], (FakeHotKeys::Registration { { keyCodes[i], controlCommand }, i + 1u }));

    const QString text = QStringLiteral(
        "Ctrl+Super+H could not be registered (error 10). Another app may be using it. Record a different shortcut.");
    EXPECT_EQ(model->hotKeyErrors(), (QMap<HotKeyRole, QString> { { HotKeyRole::hideIcons, text } }));
    // The refusal is logged once, not once per role.
    EXPECT_EQ(log->errors().filter(QStringLiteral("Problem: ") + text).size(), 1);

    // The keys that registered run their roles; the model gone, a press does nothing.
    model->createFold(QStringLiteral("Work"));
    // A fold had to be created first, because raising does nothing when there are none.
    hotKeys.press(HotKeyRoles::number(HotKeyRole::raiseFolds));
    EXPECT_TRUE(model->foldsRaised());
    int aligned = 0;
    model->alignFolds = [&] { ++aligned; };
    hotKeys.press(HotKeyRoles::number(HotKeyRole::alignFolds));
    EXPECT_EQ(aligned, 1);
    // The service outlives the model here, so the press that follows must not reach into the
    // destroyed object.
    model.reset();
    hotKeys.press(HotKeyRoles::number(HotKeyRole::hideFolds));
}

TEST_F(AppModelHotKeysTest, ChangingAHotKey)
{
    const HotKeyCombo current { keyH, controlCommand };
    const HotKeyCombo wanted { keyK, controlCommand };
    struct Case {
        const char* name;
        HotKeyCombo combo;
        std::int32_t newStatus;
        // What the system answers when the previous combination is registered again after the new
        // one was refused.
        std::int32_t previousStatus;
        // 1 when the new combination is accepted, 2 when it is refused and the previous one is
        // tried again, 0 when the combination is rejected before the system is asked.
        int registrations; // made by the change
        // Stays at the previous combination after a refusal, even if that one could not be
        // registered again either.
        HotKeyCombo stored;
        std::optional<QString> error;
    };
    const std::vector<Case> cases {
        { "registered and stored", wanted, 0, 0, 1, wanted, std::nullopt },
        { "refused by the system: the previous one is back", wanted, 10, 0, 2, current,
            QStringLiteral("Ctrl+Super+K could not be registered (error 10). Another app may be using it. Ctrl+Super+H "
                           "is still the "
                           "shortcut.") },
        { "refused, and the previous one too", wanted, 10, 10, 2, current,
            QStringLiteral(
                "Ctrl+Super+K could not be registered (error 10). Another app may be using it. No shortcut is "
                "active; record a different one.") },
        { "without Command or Control", { keyK, HotKeyCombo::option }, 0, 0, 0, current, std::nullopt },
        { "another role's combination", { 5, controlCommand }, 0, 0, 0, current, std::nullopt },
        { "the same combination", current, 0, 0, 0, current, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the statuses and attempts of the case before, which would otherwise disturb the
        // start of the next model.
        hotKeys = {};
        makeModel();
        // The first case stores K, so H is put back as the stored combination to give the cases a
        // common starting point.
        model->settings().setHotKey(current);
        // The statuses are set after the start, so that the refusals hit the change under test and
        // not the first registrations.
        hotKeys.statusByKeyCode.insert(keyK, c.newStatus);
        hotKeys.statusByKeyCode.insert(keyH, c.previousStatus);
        const auto before = hotKeys.registrations.size();
        model->setHotKey(HotKeyRole::hideIcons, c.combo);
        EXPECT_EQ(hotKeys.registrations.size() - before, c.registrations);
        EXPECT_EQ(model->combo(HotKeyRole::hideIcons), c.stored);
        // A role without an error yields an empty string from value(), which is what a case
        // without an error expects.
        EXPECT_EQ(model->hotKeyErrors().value(HotKeyRole::hideIcons), c.error.value_or(QString()));
    }
}

TEST_F(AppModelHotKeysTest, ASuccessfulChangeClearsTheRolesError)
{
    hotKeys.statusByKeyCode.insert(keyH, 10);
    makeModel();
    ASSERT_TRUE(model->hotKeyErrors().contains(HotKeyRole::hideIcons));
    model->setHotKey(HotKeyRole::hideIcons, { keyK, controlCommand });
    EXPECT_TRUE(model->hotKeyErrors().isEmpty());
    // Number 1 belongs to the icons role: it now holds the new combination.
    EXPECT_EQ(hotKeys.held.value(1), (HotKeyCombo { keyK, controlCommand }));
}

// Walks the recorder through its states. A true result means that the recorder used the key press;
// false leaves it to the rest of the interface. A rejected combination is still used up, and
// recording goes on until a valid one or Escape arrives.
TEST_F(AppModelHotKeysTest, TheRecorder)
{
    makeModel();
    EXPECT_FALSE(model->recorderKeyDown({ keyK, controlCommand })); // not recording

    model->startRecordingHotKey(HotKeyRole::raiseFolds);
    EXPECT_EQ(model->recording(), HotKeyRole::raiseFolds);
    EXPECT_FALSE(model->recorderKeyDown({ 48, HotKeyCombo::shift })); // Shift-Tab moves the focus
    EXPECT_TRUE(model->recorderKeyDown({ keyK, HotKeyCombo::option | HotKeyCombo::shift }));
    EXPECT_EQ(model->hotKeyNote(),
        QStringLiteral("A shortcut needs Ctrl or Super, so that it never takes over ordinary typing."));
    EXPECT_TRUE(model->recorderKeyDown({ keyH, controlCommand }));
    EXPECT_EQ(model->hotKeyNote(),
        QStringLiteral("Ctrl+Super+H is already the shortcut for hiding or showing icons. Choose a different one."));
    EXPECT_EQ(model->recording(), HotKeyRole::raiseFolds);

    EXPECT_TRUE(model->recorderKeyDown({ 53, HotKeyCombo::shift })); // Escape ends it; the note stays
    EXPECT_EQ(model->recording(), std::nullopt);
    EXPECT_TRUE(model->hotKeyNote());

    // Starting again clears the note that Escape had left standing.
    model->startRecordingHotKey(HotKeyRole::raiseFolds);
    EXPECT_EQ(model->hotKeyNote(), std::nullopt);
    EXPECT_TRUE(model->recorderKeyDown({ 48, controlCommand })); // Control-Tab is recorded
    EXPECT_EQ(model->recording(), std::nullopt);
    EXPECT_EQ(model->combo(HotKeyRole::raiseFolds), (HotKeyCombo { 48, controlCommand }));
    // The recorded combination is registered as well as stored, under number 2 of the raising
    // role.
    EXPECT_EQ(hotKeys.held.value(2), (HotKeyCombo { 48, controlCommand }));
}

class AppModelPermissionsTest : public ModelFixture
{
};

// The offer depends on where the program runs from and on whether it was made before. Recording it
// and registering are separate: a copy that is already registered only gets the record.
TEST_F(AppModelPermissionsTest, LaunchAtLoginIsOfferedOnceFromAnInstalledCopy)
{
    struct Case {
        const char* name;
        QString executable;
        bool offered; // before
        bool enabled; // before
        bool offeredAfter;
        int registrations;
    };
    const std::vector<Case> cases {
        { "a build tree makes no offer", QStringLiteral("/home/me/build/brimcove"), false, false, false, 0 },
        { "installed: recorded and registered", QStringLiteral("/usr/bin/brimcove"), false, false, true, 1 },
        { "installed, already registered: only recorded", QStringLiteral("/usr/bin/brimcove"), false, true, true, 0 },
        { "offered before: nothing", QStringLiteral("/usr/bin/brimcove"), true, false, true, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        executable = c.executable;
        loginItem = { c.enabled, std::nullopt, 0 };
        // The offer is made during start(), so the earlier answer must be in the settings before
        // that.
        makeModel(false);
        model->settings().setLaunchAtLoginOffered(c.offered);
        model->start();
        EXPECT_EQ(model->settings().launchAtLoginOffered(), c.offeredAfter);
        EXPECT_EQ(loginItem.registrations, c.registrations);
        // Enabled afterwards if it was enabled already or if this start registered it.
        EXPECT_EQ(model->launchAtLogin(), c.enabled || c.registrations > 0);
    }
}

TEST_F(AppModelPermissionsTest, AFailedChangeIsShownUntilOneSucceeds)
{
    makeModel();
    loginItem.failure = QStringLiteral("The autostart folder could not be written.");
    model->setLaunchAtLogin(true);
    EXPECT_FALSE(model->launchAtLogin());
    EXPECT_EQ(model->launchAtLoginNote(), loginItem.failure);
    // The failure appears as the note beside the setting and in the log, but not in the general
    // list of problems.
    EXPECT_TRUE(model->problems().isEmpty());
    EXPECT_EQ(log->errors().filter(QStringLiteral("Problem: The autostart folder")).size(), 1);

    loginItem.failure.reset();
    model->setLaunchAtLogin(true);
    EXPECT_TRUE(model->launchAtLogin());
    EXPECT_EQ(model->launchAtLoginNote(), std::nullopt);
}

// Trust and setting are both required. The test calls refreshPermissions() after altering either
// one, and that call starts or stops the monitor.
TEST_F(AppModelPermissionsTest, TheClickMonitorRunsOnlyWhileTheSettingIsOnAndTrusted)
{
    trusted = false;
    makeModel();
    model->settings().setDoubleClickEnabled(true);
    model->refreshPermissions();
    EXPECT_FALSE(clicks.running);

    trusted = true;
    model->refreshPermissions();
    EXPECT_TRUE(clicks.running);
    EXPECT_TRUE(model->accessibilityTrusted());

    model->settings().setDoubleClickEnabled(false);
    model->refreshPermissions();
    EXPECT_FALSE(clicks.running);
}

} // namespace
