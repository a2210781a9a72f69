#pragma once

#include "Base/PreferencesDomain.h"
#include "Main/AppDelegate.h"
#include "Support/EventLoopWait.h"
#include "Support/FakeScheduler.h"
#include "Support/FakeWindowSystem.h"
#include "Support/LogSink.h"
#include "Support/TempHome.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// A delegate on a temporary home whose system ties are all recorded: the desktop icon
// setting, the status item's timers and announcements, termination and the model's watcher.
class ShellFixture : public TempHome
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new delegate on the fixture's setup; the previous one goes first.
    AppDelegate& makeDelegate();
    // Launches a new delegate.
    AppDelegate& launch();

    // The desktop icon setting the icons chain writes: absent, true (hidden) or false.
    std::optional<bool> desktopIcons;
    std::optional<QString> iconHidingLimit;
    // The icon value at the moment the model was built.
    std::optional<std::optional<bool>> iconsWhenModelBuilt;
    // When set, building the model fails with it.
    std::optional<PlatformError> modelFailure;
    // Folders whose opening fails with this error number.
    QHash<QString, int> refusals;

    // The registered hot keys by identifier (the role's number), to press them.
    QHash<std::uint32_t, std::function<void()>> hotKeys;
    // How often the model asked whether desktop clicks can be observed.
    int permissionReads = 0;

    // The updater's setup when the test wants one; it receives the delegate's termination.
    std::function<UpdateCheckerSetup(std::function<void()> terminate)> updates;

    std::unique_ptr<PreferencesDomain> defaults;
    FakeScheduler clock;
    FakeWindowSystem windows; // the fold panels'
    QStringList announced;
    FakeScheduler flashClock; // the status item's
    int terminations = 0;
    QString currentDesktop;
    QList<QStringList> launched; // every command the delegate started
    bool launchSucceeds = true;
    QList<int> exits;
    int shortcutRefreshes = 0; // other programs were told to read the folds again
    std::unique_ptr<LogSink> log;
    std::unique_ptr<AppDelegate> delegate;
};
