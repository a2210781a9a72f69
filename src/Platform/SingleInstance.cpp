#include "Platform/SingleInstance.h"
#include "Base/Log.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace
{

// Long enough for a busy first instance to answer, short enough not to hang a second start.
constexpr int showPanelTimeoutMs = 5000;
// Senders remembered at most; each call of a command-line client comes from a new one.
constexpr qsizetype rememberedSenders = 256;

PlatformError busError(const QString& what, const QDBusError& error)
{
    return { 0, what + QStringLiteral(": ") + error.message() + QLatin1Char('.') };
}

} // namespace

SingleInstance::SingleInstance(QDBusConnection bus, QString serviceName, uid_t ownUid, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_serviceName(std::move(serviceName))
    , m_ownUid(ownUid)
{
}

SingleInstance::~SingleInstance()
{
    if (m_owned) {
        m_bus.unregisterObject(objectPath);
        m_bus.unregisterService(m_serviceName);
    }
}

std::expected<SingleInstance::Claim, PlatformError> SingleInstance::claim()
{
    if (!m_bus.isConnected())
        return std::unexpected(busError(QStringLiteral("The session bus is not available"), m_bus.lastError()));
    if (m_owned)
        return Claim::owned;

    // The object and its adaptors are in place before the name is taken, so no call can find the
    // name without them, not even one the bus queued while it started this process.
    if (!m_bus.registerObject(
            objectPath, this, QDBusConnection::ExportAdaptors | QDBusConnection::ExportScriptableSlots))
        return std::unexpected(busError(QStringLiteral("The shell object could not be published"), m_bus.lastError()));
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = m_bus.interface()->registerService(
        m_serviceName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        m_owned = true;
        return Claim::owned;
    }
    m_bus.unregisterObject(objectPath);
    if (!reply.isValid())
        return std::unexpected(busError(QStringLiteral("The bus name could not be requested"), reply.error()));

    // A nested loop rather than a plain block, so an owner living in this very process can answer.
    const QDBusMessage call
        = QDBusMessage::createMethodCall(m_serviceName, objectPath, interfaceName, QStringLiteral("ShowPanel"));
    const QDBusMessage answer = m_bus.call(call, QDBus::BlockWithGui, showPanelTimeoutMs);
    if (answer.type() == QDBusMessage::ReplyMessage && answer.signature().isEmpty())
        return Claim::ownedElsewhere;
    // A copy of ours refuses a caller it does not trust; anything else is not how Brimcove answers.
    if (answer.type() == QDBusMessage::ErrorMessage
        && answer.errorName() == QDBusError::errorString(QDBusError::AccessDenied)) {
        qCWarning(lcApp, "The running Brimcove did not show its panel: %s", logText(answer.errorMessage()).constData());
        return Claim::ownedElsewhere;
    }
    const QString detail = answer.type() == QDBusMessage::ErrorMessage
        ? answer.errorMessage()
        : QStringLiteral("it answered with something else");
    qCCritical(lcApp, "Another program holds the name %s on the session bus and does not answer as Brimcove: %s",
        logText(m_serviceName).constData(), logText(detail).constData());
    return Claim::heldByStranger;
}

bool SingleInstance::admits(const QDBusMessage& call)
{
    const QString sender = call.service();
    if (const auto known = m_senders.constFind(sender); known != m_senders.cend())
        return *known;
    const QDBusReply<uint> callerUid = m_bus.interface()->serviceUid(sender);
    const bool own = callerUid.isValid() && callerUid.value() == m_ownUid;
    if (m_senders.size() >= rememberedSenders)
        m_senders.clear();
    m_senders.insert(sender, own);
    return own;
}

void SingleInstance::ShowPanel()
{
    if (calledFromDBus() && !admits(message())) {
        sendErrorReply(
            QDBusError::AccessDenied, QStringLiteral("Only the same user may ask Brimcove to show its panel."));
        return;
    }
    Q_EMIT showPanelRequested();
}
