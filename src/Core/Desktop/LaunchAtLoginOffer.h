#pragma once

#include <QString>

// The one-time switching on of launch at login, made the first time the application runs from
// an installed copy. A copy run from a build tree or a download folder never makes it.
namespace LaunchAtLoginOffer
{

// Whether the executable at the real path `executable` is an installed copy: below /usr/ or
// /opt/, or inside the Brimcove.app bundle in the Applications folder of `home`.
bool isInstalled(const QString& executable, const QString& home);

// Whether this launch makes the offer: not offered before and run from an installed copy.
// When it does, the offer is recorded and, unless launch at login is already on, switched on.
bool shouldOffer(bool offered, const QString& executable, const QString& home);

} // namespace LaunchAtLoginOffer
