#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPair>

// The desktop portal's settings reader with a few stored values; a key without a valid value
// answers with the portal's not-found error. It may live on a thread of its own.
class FakePortalSettings : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    void setValue(const QString& space, const QString& key, const QVariant& value)
    {
        QMutexLocker lock(&m_mutex);
        m_values.insert({ space, key }, value);
    }

    // Stores the value and announces it on `bus`, whose connection owns the portal's name, as
    // the portal does when the desktop's setting changes.
    void change(const QDBusConnection& bus, const QString& space, const QString& key, const QVariant& value)
    {
        setValue(space, key, value);
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
        signal << space << key << QVariant::fromValue(QDBusVariant(value));
        bus.send(signal);
    }

public Q_SLOTS:
    QDBusVariant Read(const QString& space, const QString& key)
    {
        QMutexLocker lock(&m_mutex);
        const QVariant value = m_values.value({ space, key });
        if (!value.isValid()) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("not found"));
            return {};
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(value)));
    }

private:
    QMutex m_mutex;
    QMap<QPair<QString, QString>, QVariant> m_values;
};
