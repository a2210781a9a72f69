/*
 * Carries out one parsed command by calling a Brimcove instance over the session bus and turns the
 * answer into an Outcome. run() picks the D-Bus interface and method from the kind of command, and
 * each call goes through call(), which waits for the reply. Whatever is not a proper reply ends in
 * failure(), with code 1 and a text for the user. The remaining kind of command, an open-fold
 * without an ID, asks for the folds and lists them with code 2.
 */
#include "App/Actions/ActionClient.h"

#include "App/Actions/ApplicationAdaptor.h"
#include "App/Actions/ShortcutsAdaptor.h"

#include <QDBusArgument>
#include <QDBusMessage>

namespace ActionClient
{

namespace
{

    // Long enough for the bus to start Brimcove and for the action's wait for its model.
    constexpr int callTimeoutMs = 30000;

    // Passes on the launch tokens of the calling process, which the desktop uses to let the
    // activated window take the focus. Unset and empty variables are left out alike.
    QVariantMap platformData(const QProcessEnvironment& environment)
    {
        QVariantMap data;
        if (const QString id = environment.value(QStringLiteral("DESKTOP_STARTUP_ID")); !id.isEmpty())
            data.insert(QStringLiteral("desktop-startup-id"), id);
        if (const QString token = environment.value(QStringLiteral("XDG_ACTIVATION_TOKEN")); !token.isEmpty())
            data.insert(QStringLiteral("activation-token"), token);
        return data;
    }

    // Replaces the bus's own wording for the two common cases, no such service and no answer in
    // time. Any other error keeps its original message.
    Outcome failure(const QDBusMessage& reply)
    {
        QString text = reply.errorMessage();
        switch (QDBusError(reply).type()) {
        case QDBusError::ServiceUnknown:
            text = QStringLiteral("Brimcove is not running, and the session bus could not start it.");
            break;
        case QDBusError::NoReply:
        case QDBusError::Timeout:
        case QDBusError::TimedOut:
            text = QStringLiteral("Brimcove did not answer.");
            break;
        default:
            break;
        }
        return { 1, {}, text + QLatin1Char('\n') };
    }

    QDBusMessage call(const QDBusConnection& bus, const QString& service, const QString& interface,
        const QString& method, const QVariantList& arguments)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service, SingleInstance::objectPath, interface, method);
        message.setArguments(arguments);
        // A loop of its own while waiting, so that a copy in this very process could answer.
        return bus.call(message, QDBus::BlockWithGui, callTimeoutMs);
    }

    Outcome listFolds(const QDBusConnection& bus, const QString& service)
    {
        const QDBusMessage reply
            = call(bus, service, ShortcutsAdaptor::interfaceName, QStringLiteral("SuggestedFolds"), {});
        if (reply.type() != QDBusMessage::ReplyMessage)
            return failure(reply);
        QList<FoldEntity> folds;
        // A reply with any other number of arguments leaves the list empty and is then reported as
        // having no folds.
        if (reply.arguments().size() == 1)
            reply.arguments().first().value<QDBusArgument>() >> folds;
        if (folds.isEmpty())
            return { 2, {}, QStringLiteral("open-fold needs a fold ID, and there are no folds.\n") };
        QString text = QStringLiteral("open-fold needs a fold ID. The folds:\n");
        for (const FoldEntity& fold : folds)
            text += QStringLiteral("  %1  %2\n").arg(fold.id, fold.name);
        return { 2, {}, text };
    }

} // namespace

Outcome run(const QDBusConnection& bus, const ActionCommand::Command& command, const QProcessEnvironment& environment,
    const QString& service)
{
    // Checked first, so that a missing bus gets its own message instead of a failed call's.
    if (!bus.isConnected())
        return { 1, {}, QStringLiteral("Brimcove cannot be reached: there is no session bus.\n") };
    QDBusMessage reply;
    if (const auto* run = std::get_if<ActionCommand::Run>(&command)) {
        // The action takes a list of parameters: one element with a fold ID, otherwise empty. The
        // list is passed as a single argument of the call.
        const QVariantList parameter = run->foldId ? QVariantList { *run->foldId } : QVariantList {};
        reply = call(bus, service, ApplicationAdaptor::interfaceName, QStringLiteral("ActivateAction"),
            { run->name, parameter, platformData(environment) });
    } else if (const auto* focus = std::get_if<ActionCommand::FocusHiding>(&command)) {
        reply = call(bus, service, ShortcutsAdaptor::interfaceName, QStringLiteral("SetFocusHiding"), { focus->on });
    } else {
        return listFolds(bus, service);
    }
    if (reply.type() != QDBusMessage::ReplyMessage)
        return failure(reply);
    // The content of a successful reply is not looked at; a default Outcome stands for success.
    return {};
}

} // namespace ActionClient
