#pragma once

#include <QDBusContext>
#include <QDBusVariant>
#include <QMap>
#include <QMutex>
#include <QObject>

// The settings daemon's three calls that the icon backend uses, over an in-memory store.
class FakeXfconf : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.xfce.Xfconf")
public:
    // The stored value of channel + property; invalid when absent.
    QVariant value(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);

public Q_SLOTS:
    QDBusVariant GetProperty(const QString& channel, const QString& property);
    void SetProperty(const QString& channel, const QString& property, const QDBusVariant& value);
    void ResetProperty(const QString& channel, const QString& property, bool recursive);

private:
    mutable QMutex m_mutex;
    QMap<QString, QVariant> m_values;
};
