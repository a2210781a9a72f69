/*
 * Turns calls on the desktop's application interface into work on the guard object or the model.
 * Each slot first has ModelCalls::admit check the caller; a refused one has its error by then, so
 * the slot just ends. ActivateAction checks the name and the parameter before it hands work to
 * m_calls, so a malformed call is answered at once, even while the model is not there yet.
 */
#include "App/Actions/ApplicationAdaptor.h"

#include "App/Actions/Intents.h"
#include "Platform/InputTime.h"
#include "Platform/SingleInstance.h"

#include <QRegularExpression>

ApplicationAdaptor::ApplicationAdaptor(SingleInstance& instance, Scheduler scheduler)
    : QDBusAbstractAdaptor(&instance)
    , m_instance(instance)
    , m_calls(std::move(scheduler))
{
}

std::uint32_t ApplicationAdaptor::startupTime(const QVariantMap& platformData)
{
    // The digits must end the identifier: "host_TIME4512" gives 4512, while "host_TIME4512x" does
    // not match and gives 0.
    static const QRegularExpression time(QStringLiteral("_TIME([0-9]{1,10})$"));
    const auto match = time.match(platformData.value(QStringLiteral("desktop-startup-id")).toString());
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const qulonglong value = match.captured(1).toULongLong(&ok);
    // Ten digits can exceed 32 bits: 4294967295 passes, 4294967296 becomes 0 instead of wrapping
    // round.
    return ok && value <= UINT32_MAX ? std::uint32_t(value) : 0;
}

void ApplicationAdaptor::Activate(const QVariantMap&)
{
    if (ModelCalls::admit(m_instance))
        m_instance.ShowPanel();
}

void ApplicationAdaptor::Open(const QStringList&, const QVariantMap&)
{
    if (ModelCalls::admit(m_instance))
        m_instance.call().sendErrorReply(QDBusError::NotSupported, QStringLiteral("Brimcove opens no files."));
}

void ApplicationAdaptor::ActivateAction(
    const QString& name, const QVariantList& parameter, const QVariantMap& platformData)
{
    if (!ModelCalls::admit(m_instance))
        return;
    const QDBusContext& call = m_instance.call();
    const ShortcutActionInfo* action = ShortcutActions::named(name);
    if (!action) {
        call.sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("Brimcove has no action named “%1”.").arg(name));
        return;
    }
    QString foldId;
    if (action->takesFold) {
        // The type must be a string exactly; a number is refused, not converted.
        if (parameter.size() != 1 || parameter.first().metaType() != QMetaType::fromType<QString>()) {
            call.sendErrorReply(
                QDBusError::InvalidArgs, QStringLiteral("%1 takes one string: the fold's ID.").arg(name));
            return;
        }
        foldId = parameter.first().toString();
    } else if (!parameter.isEmpty()) {
        call.sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("%1 takes no parameter.").arg(name));
        return;
    }
    // A window the action brings forward may take the keyboard as of the launcher's click.
    const std::uint32_t time = action->opensApplication ? startupTime(platformData) : 0;
    // Captured by value, since the work may run after this slot has returned and its arguments are
    // gone.
    m_calls.run(call,
        [kind = action->action, foldId, time](AppModel& model) -> std::expected<QVariantList, BrimcoveIntentError> {
            const InputTime::Scope scope(time);
            if (auto done = Intents::perform(kind, model, foldId); !done)
                return std::unexpected(done.error());
            return QVariantList {};
        });
}
