#pragma once

#include "Base/PlatformError.h"
#include "Services/Update/CodeSignature.h"
#include "Services/Update/SigningKeys.h"
#include "Services/Update/ZipArchive.h"
#include "Update/UpdateOrigin.h"

#include <QString>

#include <expected>
#include <functional>
#include <variant>

// Replaces the running application bundle with a downloaded, checksum-verified archive, and
// relaunches it. Every check passes before the running bundle is touched; the swap is atomic.
namespace AppInstaller
{

enum class Failure {
    checksum,
    unpack,
    notBrimcove,
    signature,
    notWritable,
    copy,
};

// An installer failure, or the system's error of the final swap.
using Error = std::variant<Failure, PlatformError>;

// What an install depends on. The program uses `builtIn()`; tests give their own keys, folder
// and writability probe.
struct Environment {
    SigningKeys keys;
    // Where the work folder is made.
    QString temporaryFolder;
    // Whether a folder may be written to (the target and the folder that holds it).
    std::function<bool(const QString& path)> isWritable;
    ZipArchive::Limits limits;
    // The signature check of a bundle against `keys`; tests can make one of the two checks fail.
    std::function<std::expected<void, QString>(const QString& bundle, const SigningKeys& keys)> verify
        = CodeSignature::verify;

    static Environment builtIn();
};

// Installs the archive at `zip`, which must hold "Brimcove.app" of `version`, over the bundle
// `target`; answers the target's path. Runs off the main thread.
std::expected<QString, Error> install(
    const QString& zip, const QString& version, const QString& target, const Environment& environment);

// The phrase the update message gives for an error; `host` names the update server.
QString describe(const Error& error, const QString& host);
// The failure's name, for the log.
QString caseName(Failure failure);

// The script that waits until process `pid` has gone and then starts "$0".
QString relaunchScript(qint64 pid);
// Starts the installed bundle's program once this process has ended, then asks the
// application to quit through `terminate`. Main thread.
void relaunch(const QString& installed, const std::function<void()>& terminate);
// The program inside a bundle.
QString executableOf(const QString& bundle);

} // namespace AppInstaller
