/*
 * Puts the actions on the session bus and calls them from the same process over a second
 * connection. SetUp derives both connection names from the running test, serve() claims the
 * service name, and call() pumps the event loop until the answer is in. Time moves only through
 * the fake clock, which advance() interleaves with bus events.
 */
#include "BusFixture.h"

#include "Support/EventLoopWait.h"

#include <QCoreApplication>

void BusFixture::SetUp()
{
    ModelFixture::SetUp();
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus; run under dbus-run-session";
    m_connections = QStringLiteral("actions-%1").arg(serviceName());
}

void BusFixture::TearDown()
{
    stopServing();
    QDBusConnection::disconnectFromBus(m_connections + QStringLiteral("-client"));
    ModelFixture::TearDown();
}

QString BusFixture::serviceName() const
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return QStringLiteral("global.vantro.brimcove.test.%1.%2")
        .arg(QString::fromUtf8(info->test_suite_name()), QString::fromUtf8(info->name()));
}

void BusFixture::serve(uid_t ownUid)
{
    const QDBusConnection bus
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connections + QStringLiteral("-server"));
    instance = std::make_unique<SingleInstance>(bus, serviceName(), ownUid);
    // Both adaptors are attached before claim(), so they are in place by the time callers can find
    // the name.
    new ApplicationAdaptor(*instance, clock.scheduler());
    shortcuts = new ShortcutsAdaptor(*instance, clock.scheduler());
    QObject::connect(instance.get(), &SingleInstance::showPanelRequested, [this] { ++panelRequests; });
    ASSERT_EQ(instance->claim(), SingleInstance::Claim::owned);
}

void BusFixture::stopServing()
{
    // The shortcuts pointer is cleared along with the instance its adaptor was built on, so it
    // never points into an earlier service.
    instance.reset();
    shortcuts = nullptr;
    QDBusConnection::disconnectFromBus(m_connections + QStringLiteral("-server"));
}

AppModel& BusFixture::publishedModel()
{
    makeModel();
    AppModel::setShared(model.get());
    return *model;
}

QDBusConnection BusFixture::client() const
{
    // Qt hands back the existing connection when the name is already in use, so repeated calls
    // share one client.
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connections + QStringLiteral("-client"));
}

QDBusPendingCall BusFixture::send(const QString& interface, const QString& method, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(serviceName(), SingleInstance::objectPath, interface, method);
    message.setArguments(arguments);
    // The call must not block: the service answers from this same process and needs the event loop
    // to run.
    return client().asyncCall(message);
}

QDBusMessage BusFixture::call(const QString& interface, const QString& method, const QVariantList& arguments)
{
    QDBusPendingCall pending = send(interface, method, arguments);
    EXPECT_TRUE(runUntil([&] { return pending.isFinished(); })) << qPrintable(method);
    // reply() does not wait. If the wait above ran out, it returns an invalid message.
    return pending.reply();
}

QDBusMessage BusFixture::action(const QString& name, const QVariantList& parameter, const QVariantMap& platformData)
{
    return call(ApplicationAdaptor::interfaceName, QStringLiteral("ActivateAction"), { name, parameter, platformData });
}

void BusFixture::advance(std::chrono::milliseconds by)
{
    constexpr std::chrono::milliseconds step { 100 };
    // The last step is cut to what is left: 250 ms becomes 100, 100 and 50, with bus events
    // handled after each.
    for (std::chrono::milliseconds done { 0 }; done < by; done += step) {
        clock.advance(std::min(step, by - done));
        QCoreApplication::processEvents();
    }
}

QString outcome(const QDBusMessage& reply)
{
    if (reply.type() == QDBusMessage::ErrorMessage)
        return reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
    return {};
}
