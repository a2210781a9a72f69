#pragma once

#include "App/Actions/ModelCalls.h"

#include <QDBusAbstractAdaptor>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>

class SingleInstance;

// The desktop's standard interface of an application, on the object of the single-instance guard:
// Activate shows the panel as a second start does, Open is not supported, and ActivateAction runs
// one of the actions by name (Open Fold with the fold's identifier). Only callers running as our
// user are answered; failures are named bus errors carrying their messages.
class ApplicationAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    static inline const QString interfaceName = QStringLiteral("org.freedesktop.Application");

    // Made before `instance` claims the bus name, whose object it is then published on.
    ApplicationAdaptor(SingleInstance& instance, Scheduler scheduler);

    // The X time a launcher's startup identifier ("…_TIME<time>") carries; 0 when it has none.
    static std::uint32_t startupTime(const QVariantMap& platformData);

public Q_SLOTS:
    void Activate(const QVariantMap& platformData);
    void Open(const QStringList& uris, const QVariantMap& platformData);
    void ActivateAction(const QString& name, const QVariantList& parameter, const QVariantMap& platformData);

private:
    SingleInstance& m_instance;
    ModelCalls m_calls;
};
