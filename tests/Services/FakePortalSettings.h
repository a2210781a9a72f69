#pragma once

#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QMutex>
#include <QObject>

// The desktop portal's settings reader with one stored value; a value that is not valid
// answers with the portal's not-found error.
class FakePortalSettings : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    void setValue(const QVariant& value)
    {
        QMutexLocker lock(&m_mutex);
        m_value = value;
    }

public Q_SLOTS:
    QDBusVariant Read(const QString& space, const QString& key)
    {
        QMutexLocker lock(&m_mutex);
        if (!m_value.isValid() || space != QLatin1String("org.gnome.desktop.interface")
            || key != QLatin1String("enable-animations")) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("not found"));
            return {};
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(m_value)));
    }

private:
    QMutex m_mutex;
    QVariant m_value;
};
