/*
 * Holds settings in one map guarded by a mutex, with channel and property joined as the key:
 * "panel" and "/size" become "panel/size". The D-Bus slots go through value() and setValue(),
 * which do the locking.
 */
#include "FakeXfconf.h"

#include <QDBusMessage>

QVariant FakeXfconf::value(const QString& key) const
{
    const QMutexLocker lock(&m_mutex);
    return m_values.value(key);
}

void FakeXfconf::setValue(const QString& key, const QVariant& value)
{
    const QMutexLocker lock(&m_mutex);
    // An invalid value never enters the map; storing one deletes the key.
    if (value.isValid())
        m_values.insert(key, value);
    else
        m_values.remove(key);
}

QDBusVariant FakeXfconf::GetProperty(const QString& channel, const QString& property)
{
    const QVariant stored = value(channel + property);
    if (!stored.isValid())
        sendErrorReply(QStringLiteral("org.xfce.Xfconf.Error.PropertyNotFound"),
            QStringLiteral("Property \"%1\" does not exist on channel \"%2\"").arg(property, channel));
    // D-Bus cannot carry an invalid variant, so a missing property gets a 0 here; the caller
    // receives the error already sent.
    return QDBusVariant(stored.isValid() ? stored : QVariant(0));
}

void FakeXfconf::SetProperty(const QString& channel, const QString& property, const QDBusVariant& value)
{
    setValue(channel + property, value.variant());
}

void FakeXfconf::ResetProperty(const QString& channel, const QString& property, bool)
{
    setValue(channel + property, {});
}
