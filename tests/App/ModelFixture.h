#pragma once

#include "App/AppModel.h"
#include "Core/PreferencesDomain.h"
#include "Support/FakeScheduler.h"
#include "Support/LogSink.h"
#include "Support/TempHome.h"
#include "Support/TreeBuilder.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <memory>

// A watcher that records every watch it is asked for and answers as the test says.
struct FakeWatcher {
    QList<QList<QUrl>> requests;
    QList<QUrl> current;
    bool succeeds = true;
    DesktopWatcherPort::OnChange onChange;

    DesktopWatcherPort port();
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
    FakeScheduler clock;
    FakeWatcher watcher;
    int watchersMade = 0;
    QHash<QString, int> refusals;
    std::function<void()> afterRename; // runs after every rename the model makes
    QStringList trashed;
    QHash<QString, QString> trashRefusals; // file name -> reason
    std::unique_ptr<AppModel> model;

    int changes = 0;
    QList<QPair<QString, QString>> messages;
    QList<Question> questions;
    std::unique_ptr<LogSink> log;
};
