/*
 * Reads and sets whether Xfce's desktop shows icons, through its settings service on D-Bus. The
 * two functions returned share one state: the reader notes the style in use, and the writer puts
 * that style back when icons are shown again. A read should therefore come before the first hide.
 */
#include "Services/DesktopIconBackend.h"

#include <QDBusMessage>
#include <QDBusVariant>

#include <memory>

namespace
{

const QString service = QStringLiteral("org.xfce.Xfconf");
const QString path = QStringLiteral("/org/xfce/Xfconf");
const QString interface = QStringLiteral("org.xfce.Xfconf");
const QString channel = QStringLiteral("xfce4-desktop");
const QString property = QStringLiteral("/desktop-icons/style");
// The settings daemon answers at once or not at all; never hold the main thread longer.
constexpr int timeoutMs = 500;
constexpr int noIcons = 0;
constexpr int fileIcons = 2;

struct XfconfState {
    QDBusConnection bus;
    // Until a style has been read, showing the icons uses this default.
    int shownStyle = fileIcons; // the user's own style while icons are shown
};

// Blocks until the answer or the timeout. A failure comes back as an error message, so a caller
// that cares must check the type.
QDBusMessage call(const XfconfState& state, const QString& method, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return state.bus.call(message, QDBus::Block, timeoutMs);
}

} // namespace

namespace DesktopIconBackends
{

DesktopIconBackend xfconf(const QDBusConnection& bus)
{
    const auto state = std::make_shared<XfconfState>(XfconfState { bus });
    return {
        [state]() -> std::optional<bool> {
            const QDBusMessage reply = call(*state, QStringLiteral("GetProperty"), { channel, property });
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
                return std::nullopt;
            const QVariant value = qvariant_cast<QDBusVariant>(reply.arguments().first()).variant();
            switch (value.typeId()) {
            // Any integer width is accepted; another type means the setting is unknown, not that
            // icons are shown.
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                break;
            default:
                return std::nullopt;
            }
            const int style = value.toInt();
            // Zero is not remembered, or a later show would write it back. After reading 1, hiding
            // writes 0 and showing writes 1.
            if (style != noIcons)
                state->shownStyle = style;
            return style == noIcons;
        },
        [state](std::optional<bool> hide) {
            // No value means giving the setting up: the property is reset to its default, and the
            // last argument limits this to the property itself.
            if (!hide) {
                call(*state, QStringLiteral("ResetProperty"), { channel, property, false });
                return;
            }
            const int style = *hide ? noIcons : state->shownStyle;
            call(*state, QStringLiteral("SetProperty"),
                { channel, property, QVariant::fromValue(QDBusVariant(QVariant(style))) });
        },
    };
}

} // namespace DesktopIconBackends
