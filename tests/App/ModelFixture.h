#pragma once

#include "App/AppModel.h"
#include "App/SettingsStore.h"
#include "Base/BrimcoveError.h"
#include "Base/PreferencesDomain.h"
#include "Support/FakeScheduler.h"
#include "Support/LogSink.h"
#include "Support/TempHome.h"
#include "Support/TreeBuilder.h"
#include "Tidy/MoveReport.h"
#include "Tidy/PlannedMove.h"
#include "Tidy/UndoOutcome.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <cstdint>
#include <optional>

#include <memory>

// A watcher that records every watch it is asked for and answers as the test says.
struct FakeWatcher {
    QList<QList<QUrl>> requests;
    QList<QUrl> current;
    bool succeeds = true;
    QList<QUrl> unwatchable; // folders left out of every watch
    DesktopWatcherPort::OnChange onChange;

    DesktopWatcherPort port();
};

// The hot-key service: records registrations and answers each with the status the test set for
// its key code (0 by default); `held` is what each identifier holds now.
struct FakeHotKeys {
    struct Registration {
        HotKeyCombo combo;
        std::uint32_t id = 0;
        bool operator==(const Registration&) const = default;
    };
    QList<Registration> registrations;
    QHash<std::uint32_t, std::int32_t> statusByKeyCode;
    QHash<std::uint32_t, HotKeyCombo> held;
    QHash<std::uint32_t, std::function<void()>> actions;
    std::optional<QString> unavailable; // the session allows no global shortcut

    HotKeyPort port();
    // Presses the key that identifier `id` holds.
    void press(std::uint32_t id) { actions.value(id)(); }
};

// A double-click monitor that tells whether it runs and hands targets to the model.
struct FakeClickMonitor {
    bool running = false;
    int made = 0;
    DesktopClickPort::OnDoubleClick onDoubleClick;
};

// The frontmost application, as the test sets it; `activate` reports a change like the observer.
struct FakeFrontmost {
    std::optional<QString> current;
    FrontmostAppPort::OnChange onChange;

    void activate(const std::optional<QString>& app)
    {
        current = app;
        onChange(app);
    }
};

// A login item whose changes succeed unless the test gives a failure.
struct FakeLoginItem {
    bool enabled = false;
    std::optional<QString> failure;
    int registrations = 0;

    LoginItemPort port();
};

// One visibility preference of the desktop, in memory.
struct FakeIconSetting {
    std::optional<bool> value;
    int writes = 0;

    SystemIconSetting setting();
};

// One question the model asked, with the reply still to be given.
struct Question {
    QString title;
    QString message;
    QStringList buttons;
    std::function<void(int)> reply;
};

// A model on a temporary home with fake services, a fake trash and injectable folder refusals;
// the hooks record what the model reported.
class ModelFixture : public TempHome
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds (and, with `started`, starts) the model; settings stay in the same domain file.
    AppModel& makeModel(bool started = true);

    TreeBuilder tree() const { return TreeBuilder(home()); }
    QString foldPath(const QString& name) const { return desktop() + QStringLiteral("/Brimcove/") + name; }
    QUrl foldUrl(const QString& name) const { return url(foldPath(name)); }
    const Fold* fold(const QString& id) const;
    QStringList foldIds() const;
    // Makes opening the folder at `path` fail with `error`.
    void refuse(const QString& path, int error) { refusals.insert(path, error); }

    std::unique_ptr<PreferencesDomain> domain;
    int settingsWrites = 0;
    // The model's visibility chains over the fake settings, priors in the model's domain.
    IconVisibility iconChain();
    IconVisibility widgetChain();

    FakeScheduler clock;
    FakeWatcher watcher;
    FakeHotKeys hotKeys;
    FakeClickMonitor clicks;
    FakeFrontmost frontmost;
    FakeLoginItem loginItem;
    FakeIconSetting icons; // the desktop icons
    FakeIconSetting stageIcons;
    FakeIconSetting widgets;
    FakeIconSetting stageWidgets;
    bool trusted = true;
    int trustReads = 0; // how often the model asked whether it is trusted
    bool modalWindowUp = false;
    QHash<QString, QString> applicationIds; // application path -> identifier
    QString executable = QStringLiteral("/home/me/build/brimcove");
    int watchersMade = 0;
    // Makes the model's watcher in place of the fake, when set.
    std::function<DesktopWatcherPort(DesktopWatcherPort::OnChange)> makeWatcher;
    QHash<QString, int> refusals;
    std::function<void()> afterRename; // runs after every rename the model makes
    QHash<QString, int> renameErrors; // source file name -> the error its renames fail with
    QStringList renameSources; // the file name of every rename's source, in order
    QStringList trashed;
    QHash<QString, QString> trashRefusals; // file name -> reason
    std::unique_ptr<AppModel> model;

    int changes = 0;
    QList<QPair<QString, QString>> messages;
    QList<Question> questions;
    std::unique_ptr<LogSink> log;
};
