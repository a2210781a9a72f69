/*
 * Builds the update manifest's HTTPS address from a host and port that the build must define; port
 * 443 stays out of it, while 8443 puts ":8443" after the host.
 */
#include "Update/UpdateOrigin.h"

#ifndef BRIMCOVE_UPDATE_HOST
#error "BRIMCOVE_UPDATE_HOST must be defined by the build"
#endif
#ifndef BRIMCOVE_UPDATE_PORT
#error "BRIMCOVE_UPDATE_PORT must be defined by the build"
#endif

UpdateOrigin UpdateOrigin::builtIn()
{
    return { QStringLiteral(BRIMCOVE_UPDATE_HOST), BRIMCOVE_UPDATE_PORT };
}

QString UpdateOrigin::authority() const
{
    return port == 443 ? host : host + QLatin1Char(':') + QString::number(port);
}

QString UpdateOrigin::manifestAddress() const
{
    return QStringLiteral("https://") + authority() + QStringLiteral("/downloads/brimcove.json");
}
