#pragma once

#include <QString>

// Where updates come from: the host (and port) of the update server. The program's own origin
// is fixed when it is built; only tests construct another one, to reach a server on loopback.
struct UpdateOrigin {
    QString host;
    int port = 443;

    // The origin built into this program.
    static UpdateOrigin builtIn();

    // "host", or "host:port" when the port is not the HTTPS default.
    QString authority() const;
    // The address of the update manifest on this origin.
    QString manifestAddress() const;

    bool operator==(const UpdateOrigin&) const = default;
};
