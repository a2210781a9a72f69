#pragma once

#include "Platform/SingleInstance.h"
#include "Shell/ActionCommand.h"

#include <QDBusConnection>
#include <QProcessEnvironment>
#include <QString>

// The side of `brimcove action` that runs in its own short process: calls the running copy over
// the session bus (which starts one when a service file names it) and says how it went.
namespace ActionClient
{

struct Outcome {
    int status = 0; // 0 when done, 1 when the action failed, 2 when more was needed
    QString output;
    QString errors; // the failure's message, as Brimcove gave it
};

// Runs `command` in the copy that owns `service` on `bus`. A launcher's startup identifier and
// activation token in `environment` go along, so that a window the action opens may come forward.
Outcome run(const QDBusConnection& bus, const ActionCommand::Command& command, const QProcessEnvironment& environment,
    const QString& service = SingleInstance::defaultServiceName);

} // namespace ActionClient
