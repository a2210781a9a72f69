#pragma once

#include "Base/PlatformError.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QHash>
#include <QObject>

#include <expected>
#include <sys/types.h>
#include <unistd.h>

// Keeps Brimcove to one process per session: the first start owns the bus name, a later
// start asks that one to show its panel and then has to exit. The object it publishes also
// carries the adaptors made as its children before claim(), such as the actions of other programs.
class SingleInstance : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "global.vantro.brimcove.Shell")

public:
    static inline const QString defaultServiceName = QStringLiteral("global.vantro.brimcove");
    static inline const QString objectPath = QStringLiteral("/global/vantro/brimcove");
    static inline const QString interfaceName = QStringLiteral("global.vantro.brimcove.Shell");

    enum class Claim {
        owned, // this process is the one instance and answers ShowPanel
        ownedElsewhere, // another process is; it was asked to show its panel, so this one must exit
        heldByStranger, // a program that does not answer as Brimcove holds the name: exit with an error
    };

    // `ownUid` is the only user whose calls are answered.
    explicit SingleInstance(QDBusConnection bus, QString serviceName = defaultServiceName, uid_t ownUid = ::getuid(),
        QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the bus name, or asks its owner to show the panel (waiting up to 5 s in a nested
    // loop, so call it once the application object exists); an owner that does not answer as
    // Brimcove would is logged as a stranger. Fails without a bus connection or when the name
    // cannot be requested at all.
    std::expected<Claim, PlatformError> claim();

    // Whether the sender of `call` runs as `ownUid`; asked of the bus once per sender.
    bool admits(const QDBusMessage& call);
    // The bus call being delivered to this object or to one of its adaptors, which the bus
    // library always gives the adapted object.
    const QDBusContext& call() const { return *this; }

public Q_SLOTS:
    // The bus method a later start calls; callers on the bus must run as `ownUid`.
    Q_SCRIPTABLE void ShowPanel();

Q_SIGNALS:
    // The user started Brimcove again: show the panel.
    void showPanelRequested();

private:
    QDBusConnection m_bus;
    QString m_serviceName;
    uid_t m_ownUid;
    bool m_owned = false;
    QHash<QString, bool> m_senders; // unique bus name -> runs as ownUid
};
