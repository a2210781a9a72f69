#pragma once

#include "../ModelFixture.h"
#include "App/Actions/ApplicationAdaptor.h"
#include "App/Actions/ShortcutsAdaptor.h"
#include "Platform/SingleInstance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>

#include <memory>
#include <unistd.h>

// A model on a temporary home whose actions are served on the session bus under a name of this
// test's own (tests share one bus), on a connection of their own, and a second connection that
// calls them as another program would. The waits run on the fixture's fake clock.
class BusFixture : public ModelFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Serves the actions, answering only callers that run as `ownUid`.
    void serve(uid_t ownUid = ::getuid());
    // Takes the service down, as the program does when it quits.
    void stopServing();
    // Builds and starts the model, then publishes it as the shell does.
    AppModel& publishedModel();

    QString serviceName() const;
    // Sends a call and returns it still pending.
    QDBusPendingCall send(const QString& interface, const QString& method, const QVariantList& arguments);
    // Sends a call and waits for its answer.
    QDBusMessage call(const QString& interface, const QString& method, const QVariantList& arguments = {});
    // ActivateAction with the action's name, its parameter and the platform data.
    QDBusMessage action(const QString& name, const QVariantList& parameter = {}, const QVariantMap& platformData = {});
    // Moves the fake clock on in steps, letting the bus deliver what fell due.
    void advance(std::chrono::milliseconds by);

    QDBusConnection client() const;

    std::unique_ptr<SingleInstance> instance;
    ShortcutsAdaptor* shortcuts = nullptr;
    int panelRequests = 0;

private:
    QString m_connections;
};

// Counts the bus signal it is connected to.
class SignalCounter : public QObject
{
    Q_OBJECT

public:
    int count = 0;

public Q_SLOTS:
    void heard() { ++count; }
};

// The error's name and message, or "" for a plain reply; for failure messages of one line.
QString outcome(const QDBusMessage& reply);
