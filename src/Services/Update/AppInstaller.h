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

// What an install depends on. The program uses `builtIn()`; tests give their own keys,
// writability probe and renames.
struct Environment {
    SigningKeys keys;
    // Whether a folder may be written to (the target and the folder that holds it).
    std::function<bool(const QString& path)> isWritable;
    ZipArchive::Limits limits;
    // The signature check of a bundle against `keys`; tests can make one of the two checks fail.
    std::function<std::expected<void, QString>(const QString& bundle, const SigningKeys& keys)> verify
        = CodeSignature::verify;
    // renameat2(2) of two paths with its flags: 0 or the error number. Tests refuse flags as
    // some file systems do, and look at the bundle between the steps of a swap.
    std::function<int(const QByteArray& from, const QByteArray& to, unsigned flags)> rename = systemRename;

    static int systemRename(const QByteArray& from, const QByteArray& to, unsigned flags);
    static Environment builtIn();
};

// The one folder where updates of the bundle `target` are staged: the download, the unpacked
// archive, the copy that takes the bundle's place and, on a file system that cannot exchange
// two folders, the previous bundle between the two steps of the swap. It lies beside the
// bundle, so that the copy is swapped in on the same file system, and holds nothing else, so
// that whatever an interrupted update left there may be removed.
QString stagingFolder(const QString& target);

// Checks that `target` can be replaced (else notWritable, and nothing is made) and makes its
// staging folder; answers the folder.
std::expected<QString, Error> prepare(const QString& target, const Environment& environment);

// Installs the archive at `zip`, which must hold "Brimcove.app" of `version`, over the bundle
// `target`; answers the target's path. Runs off the main thread.
std::expected<QString, Error> install(
    const QString& zip, const QString& version, const QString& target, const Environment& environment);

// At start-up, for the bundle `target` this program runs from: removes its staging folder with
// whatever an interrupted update left there. Touches nothing else.
void recover(const QString& target);

// The phrase the update message gives for an error; `host` names the update server.
QString describe(const Error& error, const QString& host);
// The failure's name, for the log.
QString caseName(Failure failure);

// The script that waits until process `pid` has gone and then starts "$0".
QString relaunchScript(qint64 pid);
// The script that waits until process `pid` has gone and then, when nothing stands at "$0",
// moves "$1" there: the previous bundle, should the process end between the two steps of a swap.
QString putBackScript(qint64 pid);
// Starts the installed bundle's program once this process has ended, then asks the
// application to quit through `terminate`. Main thread.
void relaunch(const QString& installed, const std::function<void()>& terminate);
// The program inside a bundle.
QString executableOf(const QString& bundle);

} // namespace AppInstaller
