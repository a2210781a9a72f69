// The round trip of an action another program runs over the session bus (Send Folds Back, with the
// model ready) against the bus's own floor: a Ping answered by the same process, which the bus
// library answers on its own thread. For comparison, the round trip of a plain method of the same
// object (the second start's ShowPanel), which like the action has to reach the main loop. Medians
// of 200 calls each, made from a thread of their own while the main loop serves.
#include "App/Actions/ApplicationAdaptor.h"
#include "App/AppModel.h"
#include "BenchServices.h"
#include "Platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace
{

constexpr int calls = 200;
constexpr int warmUp = 20;

// The median time of `calls` answered calls of `message`; negative when one was not answered.
double medianRoundTrip(const QDBusConnection& bus, const QDBusMessage& message)
{
    for (int i = 0; i < warmUp; ++i)
        bus.call(message);
    std::vector<double> seconds;
    for (int i = 0; i < calls; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const QDBusMessage reply = bus.call(message);
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (reply.type() != QDBusMessage::ReplyMessage) {
            std::fprintf(stderr, "%s\n", qPrintable(reply.errorMessage()));
            return -1;
        }
    }
    std::ranges::nth_element(seconds, seconds.begin() + calls / 2);
    return seconds[calls / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!QDBusConnection::sessionBus().isConnected()) {
        std::fprintf(stderr, "no session bus; run under dbus-run-session\n");
        return 1;
    }
    BenchServices::ModelHome home(1, 10);
    home.model->start();
    AppModel::setShared(home.model.get());

    const QString service = QStringLiteral("global.vantro.brimcove.bench%1").arg(QCoreApplication::applicationPid());
    SingleInstance instance(QDBusConnection::sessionBus(), service);
    new ApplicationAdaptor(instance, Scheduler::live());
    if (instance.claim() != SingleInstance::Claim::owned)
        return 1;

    double action = -1;
    double plain = -1;
    double ping = -1;
    std::thread caller([&] {
        const QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "bench-caller");
        QDBusMessage send = QDBusMessage::createMethodCall(
            service, SingleInstance::objectPath, ApplicationAdaptor::interfaceName, QStringLiteral("ActivateAction"));
        send.setArguments({ QStringLiteral("send-folds-back"), QVariantList(), QVariantMap() });
        const QDBusMessage peerPing = QDBusMessage::createMethodCall(
            service, SingleInstance::objectPath, QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
        const QDBusMessage showPanel = QDBusMessage::createMethodCall(
            service, SingleInstance::objectPath, SingleInstance::interfaceName, QStringLiteral("ShowPanel"));
        ping = medianRoundTrip(bus, peerPing);
        action = medianRoundTrip(bus, send);
        plain = medianRoundTrip(bus, showPanel);
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    QCoreApplication::exec();
    caller.join();
    if (action <= 0 || plain <= 0 || ping <= 0)
        return 1;
    std::printf("action median=%.1f us, plain method median=%.1f us, ping median=%.1f us (%d calls each)\n",
        action * 1e6, plain * 1e6, ping * 1e6, calls);
    std::printf("action roundtrip ratio=%.2f\n", action / ping);
    return 0;
}
