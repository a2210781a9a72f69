/*
 * Follows IconVisibility as it hides desktop icons and widgets through stored settings and later
 * gives the user's values back. A chain is a leading setting with followers; before it changes
 * one, it saves the value found under a prior key in a separate state domain. That key marks the
 * setting as owned until a restore succeeds, which lets a later run clean up after a crash. Some
 * tests use the shared visibility domain, others a system.json with hand-built settings, so that
 * writes can be logged or overridden. Reopening a domain from its file stands for another process
 * or a restart.
 */
#include "Desktop/IconVisibility.h"
#include "Base/ForeignPreferences.h"
#include "Base/PreferencesDomain.h"
#include "Support/LogSink.h"
#include "Support/TempHome.h"

#include <QFile>

#include <cerrno>
#include <variant>

namespace
{

using Value = PreferencesDomain::Value;

const QString iconsKey = QStringLiteral("StandardHideDesktopIcons");
const QString stageIconsKey = QStringLiteral("HideDesktop");
// Prior values are texts, not booleans: false for an explicit false and unset for a missing or
// non-boolean value. A setting that is already true is not taken over, so it gets no prior key.
const QString iconsPrior = QStringLiteral("iconVisibility.priorValue");
const QString stageIconsPrior = QStringLiteral("stageManagerIconVisibility.priorValue");

// A stored value: a boolean, a non-boolean text, or nothing.
struct Stored {
    std::optional<Value> value;
    // Compares the stored type too, so the text yes is not equal to the boolean true.
    bool operator==(const Stored&) const = default;
};
const Stored absent {};
const Stored no { false };
const Stored yes { true };
const Stored text { QStringLiteral("yes") }; // not a boolean: reads as absent

void put(PreferencesDomain& domain, const QString& key, const Stored& stored)
{
    // An absent value is put by removing the key, which also succeeds when the key was never
    // there.
    const auto done = stored.value ? domain.set(key, *stored.value) : domain.remove(key);
    ASSERT_TRUE(done);
}

Stored stored(const PreferencesDomain& domain, const QString& key)
{
    // Returns the raw value, including a text that the setting itself would read as absent, so
    // tests can tell the two apart on disk.
    return { domain.value(key) };
}

std::optional<QString> prior(const PreferencesDomain& state, const QString& key)
{
    return state.string(key);
}

// The visibility domain as this process shares it, and as a later process would read it.
PreferencesDomain& windowManager()
{
    return ForeignPreferences::desktopVisibility();
}

// A setting over one key of a given domain, for chains that stand for another process.
SystemIconSetting over(PreferencesDomain& domain, const QString& key)
{
    // The domain is captured by reference and must outlive the setting; the key is copied. Reading
    // yields nothing for a value that is not a boolean, and writing nothing removes the key.
    return {
        .read = [&domain, key]() -> std::optional<bool> {
            const auto value = domain.value(key);
            const bool* flag = value ? std::get_if<bool>(&*value) : nullptr;
            return flag ? std::optional<bool>(*flag) : std::nullopt;
        },
        .write
        = [&domain, key](std::optional<bool> value) { (void)(value ? domain.set(key, *value) : domain.remove(key)); },
    };
}

class IconVisibilityTest : public TempHome
{
protected:
    QString stateFile() const { return configHome() + QStringLiteral("/brimcove/global.vantro.brimcove.json"); }
    QString windowManagerFile() const { return PreferencesDomain::filePath(QStringLiteral("desktop-visibility")); }
};

TEST_F(IconVisibilityTest, HidingRemembersTheUserValuesAndShowingPutsThemBack)
{
    const struct {
        const char* name;
        Stored icons, stageIcons; // before hiding
        std::optional<QString> iconsPriorValue, stageIconsPriorValue; // after hiding twice
        Stored iconsShown, stageIconsShown; // after showing
    } cases[] = {
        { "both absent", absent, absent, "unset", "unset", absent, absent },
        { "both false", no, no, "false", "false", no, no },
        { "not a boolean", text, text, "unset", "unset", absent, absent },
        // Hidden by the user already: never taken over, and showing shows explicitly.
        { "icons already hidden", yes, absent, std::nullopt, "unset", no, absent },
        // A follower hidden by the user is skipped and stays hidden when its leader shows.
        { "follower already hidden", no, yes, "false", std::nullopt, no, yes },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PreferencesDomain state(stateFile());
        // The state file outlives each round, and a prior key left in it would make the next
        // round's settings look owned already.
        for (const QString& key : { iconsPrior, stageIconsPrior })
            ASSERT_TRUE(state.remove(key));
        put(windowManager(), iconsKey, c.icons);
        put(windowManager(), stageIconsKey, c.stageIcons);
        const IconVisibility icons = IconVisibility::icons(state);
        // Only the leading setting counts, and only a boolean true is hidden.
        EXPECT_EQ(icons.isHidden(),
            c.icons == yes      ? std::optional(true)
                : c.icons == no ? std::optional(false)
                                : std::nullopt);

        icons.setHidden(true);
        // The second call finds the setting true through the first. Saving that as the prior value
        // would lose the user's own, and showing could no longer restore it.
        icons.setHidden(true);
        EXPECT_EQ(icons.isHidden(), true);
        EXPECT_EQ(stored(windowManager(), iconsKey), yes);
        EXPECT_EQ(stored(windowManager(), stageIconsKey), yes);
        EXPECT_EQ(prior(state, iconsPrior), c.iconsPriorValue);
        EXPECT_EQ(prior(state, stageIconsPrior), c.stageIconsPriorValue);
        // Durable at once: a second reader of the file sees the same prior values.
        PreferencesDomain reread(stateFile());
        EXPECT_EQ(prior(reread, iconsPrior), c.iconsPriorValue);
        EXPECT_EQ(prior(reread, stageIconsPrior), c.stageIconsPriorValue);

        // With a prior key the saved value comes back, so unset removes the setting, even where a
        // text stood before. Without one, the leader is written as an explicit false, because the
        // user asked to see the icons, while a follower is left as it is.
        icons.setHidden(false);
        EXPECT_EQ(stored(windowManager(), iconsKey), c.iconsShown);
        EXPECT_EQ(stored(windowManager(), stageIconsKey), c.stageIconsShown);
        // Ownership ends with the restore; a key left behind would make the next start overwrite a
        // later choice of the user.
        EXPECT_FALSE(state.contains(iconsPrior));
        EXPECT_FALSE(state.contains(stageIconsPrior));
    }
}

TEST_F(IconVisibilityTest, ChainsUseTheirOwnKeysAndPriorKeys)
{
    PreferencesDomain state(stateFile());
    // Both chains write to the same visibility domain and the same state, so only distinct keys
    // keep hiding widgets from changing or claiming the icons.
    IconVisibility::widgets(state).setHidden(true);
    EXPECT_EQ(stored(windowManager(), QStringLiteral("StandardHideWidgets")), yes);
    EXPECT_EQ(stored(windowManager(), QStringLiteral("StageManagerHideWidgets")), yes);
    EXPECT_EQ(prior(state, QStringLiteral("widgetVisibility.priorValue")), QStringLiteral("unset"));
    EXPECT_EQ(prior(state, QStringLiteral("stageManagerWidgetVisibility.priorValue")), QStringLiteral("unset"));
    EXPECT_EQ(IconVisibility::icons(state).isHidden(), std::nullopt);
    EXPECT_FALSE(state.contains(iconsPrior));
}

TEST_F(IconVisibilityTest, FollowersGoFirstAndThePriorValueIsOnDiskBeforeTheSettingChanges)
{
    PreferencesDomain state(stateFile());
    PreferencesDomain system(root() + QStringLiteral("/system.json"));
    QStringList events;
    // A setting that logs its writes with whether its prior value was already on disk.
    const auto logged = [&](const QString& key, const QString& priorKey) {
        SystemIconSetting setting = over(system, key);
        // The original write is copied into inner before being replaced, otherwise the wrapper
        // would call itself. Key and prior key are copied as well, since the arguments are gone by
        // the time the setting is used.
        setting.write = [&, key, priorKey, inner = setting.write](std::optional<bool> value) {
            // A fresh instance reads the state file at the moment of the write, so it sees only
            // what has been saved by then.
            const bool durable = PreferencesDomain(stateFile()).contains(priorKey);
            events.append(
                QStringLiteral("%1=%2%3").arg(key, value ? QVariant(*value).toString() : QStringLiteral("absent"),
                    durable ? QStringLiteral(" (prior stored)") : QString()));
            inner(value);
        };
        return setting;
    };
    const IconVisibility chain(logged(QStringLiteral("lead"), QStringLiteral("lead.prior")), state,
        QStringLiteral("lead.prior"),
        { IconVisibility(
              logged(QStringLiteral("first"), QStringLiteral("first.prior")), state, QStringLiteral("first.prior")),
            IconVisibility(logged(QStringLiteral("second"), QStringLiteral("second.prior")), state,
                QStringLiteral("second.prior")) });

    chain.setHidden(true);
    chain.setHidden(false);
    // The prior value is still stored during the restoring writes too. It is deleted only
    // afterwards, so a crash in between leaves enough for the next start to finish the job.
    EXPECT_EQ(events,
        QStringList({ "first=true (prior stored)", "second=true (prior stored)", "lead=true (prior stored)",
            "first=absent (prior stored)", "second=absent (prior stored)", "lead=absent (prior stored)" }));
}

TEST_F(IconVisibilityTest, ARestartRestoresWhatACrashedRunHid)
{
    for (const Stored& before : { absent, no }) {
        SCOPED_TRACE(before == absent ? "absent" : "false");
        const QString systemFile = root() + QStringLiteral("/system.json");
        // Both files go before each round, so the follower always starts absent and no prior key
        // is carried over.
        QFile::remove(systemFile);
        QFile::remove(stateFile());
        {
            // The run that hides and then ends without restoring.
            PreferencesDomain state(stateFile());
            PreferencesDomain system(systemFile);
            put(system, iconsKey, before);
            IconVisibility(over(system, iconsKey), state, iconsPrior,
                { IconVisibility(over(system, stageIconsKey), state, stageIconsPrior) })
                .setHidden(true);
            ASSERT_EQ(stored(system, iconsKey), yes);
        }
        // New instances know only what the ended run left on disk: the hidden settings and their
        // prior keys.
        PreferencesDomain state(stateFile());
        PreferencesDomain system(systemFile);
        const IconVisibility restarted(over(system, iconsKey), state, iconsPrior,
            { IconVisibility(over(system, stageIconsKey), state, stageIconsPrior) });
        // Works from the prior keys alone: unset removes the leading setting again and false
        // writes false, while the follower, absent before, is removed in both rounds.
        restarted.restoreIfOwned();
        EXPECT_EQ(stored(system, iconsKey), before);
        EXPECT_EQ(stored(system, stageIconsKey), absent);
        EXPECT_FALSE(PreferencesDomain(stateFile()).contains(iconsPrior));
        EXPECT_FALSE(PreferencesDomain(stateFile()).contains(stageIconsPrior));
    }
}

TEST_F(IconVisibilityTest, RestoringAfterTheSettingChangedMeanwhile)
{
    // A stored prior value wins over whatever the setting holds now. With prior false and a
    // current true, the result is false, because a true set by the user looks the same as the one
    // written when hiding. Without a prior key the setting is not touched.
    const struct {
        const char* name;
        std::optional<QString> storedPrior;
        Stored meanwhile; // what the setting holds when the restore starts
        bool othersOverwrite; // another process puts true back right after each write
        Stored after;
        bool priorKept;
    } cases[] = {
        { "user showed it explicitly", "unset", no, false, absent, false },
        { "user removed the key", "false", absent, false, no, false },
        { "user hid it themselves", "false", yes, false, no, false },
        { "an unknown prior text restores to absent", "true", yes, false, absent, false },
        { "written over before the read-back", "unset", yes, true, yes, true },
        { "nothing owned", std::nullopt, yes, false, yes, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PreferencesDomain state(stateFile());
        ASSERT_TRUE(c.storedPrior ? state.set(iconsPrior, *c.storedPrior) : state.remove(iconsPrior));
        PreferencesDomain system(root() + QStringLiteral("/system.json"));
        put(system, iconsKey, c.meanwhile);
        SystemIconSetting setting = over(system, iconsKey);
        // Ignores the requested value and stores true, so reading back after the restore does not
        // give what was written. The prior key must then stay, since the user's value has not been
        // restored.
        if (c.othersOverwrite)
            setting.write = [&system](std::optional<bool>) { put(system, iconsKey, yes); };
        const IconVisibility icons(setting, state, iconsPrior);

        icons.restoreIfOwned();
        EXPECT_EQ(stored(system, iconsKey), c.after);
        EXPECT_EQ(state.contains(iconsPrior), c.priorKept);
        // Checked in the file as well as in memory, because the next run decides by the file
        // whether anything is owned.
        EXPECT_EQ(PreferencesDomain(stateFile()).contains(iconsPrior), c.priorKept);
    }
}

TEST_F(IconVisibilityTest, AKeptPriorValueIsWrittenAgainByTheNextRestore)
{
    PreferencesDomain state(stateFile());
    PreferencesDomain system(root() + QStringLiteral("/system.json"));
    SystemIconSetting stubborn = over(system, iconsKey);
    // Only the write is replaced. Reading still shows the real value, which is how the chain
    // notices that its write did not last.
    stubborn.write = [&system](std::optional<bool>) { put(system, iconsKey, yes); };
    IconVisibility(over(system, iconsKey), state, iconsPrior).setHidden(true);
    // The failed restore must leave unset in place and not save the current true over it.
    IconVisibility(stubborn, state, iconsPrior).restoreIfOwned();
    ASSERT_EQ(prior(state, iconsPrior), QStringLiteral("unset"));

    // The same state with a setting that works again: the kept key leads to a second attempt,
    // which removes the setting and then the key.
    IconVisibility(over(system, iconsKey), state, iconsPrior).restoreIfOwned();
    EXPECT_EQ(stored(system, iconsKey), absent);
    EXPECT_FALSE(state.contains(iconsPrior));
}

TEST_F(IconVisibilityTest, RestoringWithNothingOwnedTouchesNoFile)
{
    PreferencesDomain state(stateFile());
    // Finding no prior key must end the restore before any set or remove, so a start with nothing
    // to clean up creates neither file.
    IconVisibility::icons(state).restoreIfOwned();
    IconVisibility::widgets(state).restoreIfOwned();
    EXPECT_FALSE(QFile::exists(windowManagerFile()));
    EXPECT_FALSE(QFile::exists(stateFile()));
}

TEST_F(IconVisibilityTest, APriorValueThatCannotBeStoredLeavesTheSettingAlone)
{
    // Only the state domain refuses its writes. The visibility domain could still be changed, so
    // finding its keys absent shows that hiding stopped once the prior value could not be saved;
    // otherwise there would be no way back to the user's value.
    PreferencesDomain state(stateFile(), [](const QString&, const QString&) { return ENOSPC; });
    LogSink log;
    const IconVisibility icons = IconVisibility::icons(state);
    icons.setHidden(true);
    EXPECT_EQ(stored(windowManager(), iconsKey), absent);
    EXPECT_EQ(stored(windowManager(), stageIconsKey), absent);
    EXPECT_FALSE(state.contains(iconsPrior));
    // One error for each setting of the chain: the follower's failure does not stop the leader
    // from trying. The follower goes first, so its key is in the first message.
    ASSERT_EQ(log.errors().size(), 2);
    EXPECT_TRUE(log.errors().first().startsWith(
        QStringLiteral("Setting stageManagerIconVisibility.priorValue was not saved: ")))
        << log.errors().first().toStdString();
}

} // namespace
