/*
 * Replaces an installed bundle in stages. install() lets prepare() make the staging folder,
 * unpacks the archive in a work folder there, checks identity, version and signature, copies the
 * bundle into the staging folder, checks the copy again and swaps it with the target. The staging
 * folder's path is derived from the target alone, so recover() finds what an interrupted run left.
 * relaunch() belongs after a successful install, since it starts the program from the installed
 * path.
 */
#include "Services/Update/AppInstaller.h"

#include "Base/Log.h"
#include "Services/Update/BundleTree.h"
#include "Update/BundleInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace
{

bool isWritableFolder(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct statvfs volume {
    };
    // AT_EACCESS tests the effective user, under whom the later renames run, rather than the real
    // one.
    return ::faccessat(AT_FDCWD, encoded.constData(), W_OK, AT_EACCESS) == 0
        && ::statvfs(encoded.constData(), &volume) == 0 && (volume.f_flag & ST_RDONLY) == 0;
}

bool isRealFolder(const QString& path)
{
    struct stat status {
    };
    // lstat does not follow links, so a link to a folder is refused like a missing path.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Removes the work folder however the install ends, and the staging folder that holds it
// when nothing else is left there (the checker's download may still be).
struct WorkFolder {
    WorkFolder(QString stagingFolder, QString folder)
        : staging(std::move(stagingFolder))
        , path(std::move(folder))
    {
    }
    QString staging;
    QString path;
    // A copy's destructor would remove the folders while the original still uses them.
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    ~WorkFolder()
    {
        // install() clears `path` when its mkdir failed, so that a folder it did not make is left
        // alone.
        if (!path.isEmpty())
            BundleTree::remove(path);
        ::rmdir(QFile::encodeName(staging).constData());
    }
};

std::expected<void, AppInstaller::Error> checkSignature(
    const QString& bundle, const AppInstaller::Environment& environment)
{
    // The detailed reason goes to the log; the caller gets just the kind of failure.
    if (const auto verified = environment.verify(bundle, environment.keys); !verified) {
        qCWarning(lcUpdate, "signature check failed: %s", logText(verified.error()).constData());
        return std::unexpected(AppInstaller::Failure::signature);
    }
    return {};
}

QString shortUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(8);
}

// Moves `from` to `to`, where nothing may stand: refused atomically when something does, and
// where the file system takes no rename flags (NFS answers EINVAL), a plain rename once `to` is
// found absent; the names are our own, in the bundle's folder or our staging folder.
int moveNew(const AppInstaller::Environment& environment, const QByteArray& from, const QByteArray& to)
{
    const int error = environment.rename(from, to, RENAME_NOREPLACE);
    // Any other answer is final, 0 and EEXIST included; only a refusal of the flags leads to the
    // plain rename.
    if (error != EINVAL && error != ENOSYS)
        return error;
    struct stat status {
    };
    if (::lstat(to.constData(), &status) == 0)
        return EEXIST;
    // lstat failed, and only ENOENT shows that the name is free.
    if (errno != ENOENT)
        return errno;
    return environment.rename(from, to, 0);
}

PlatformError swapError(int error)
{
    return PlatformError::fromErrno(error, QStringLiteral("The update could not be moved into place"));
}

// Puts `staged` in place of `target` and answers where the previous bundle now lies. The two
// are exchanged in one step where the file system can. Elsewhere the previous bundle goes aside
// into the staging folder and the new one then takes its place; for the instant between the
// two steps a small watcher stands by that puts the previous bundle back should this process
// end there, so that a bundle always stands at `target` or is put back at once.
std::expected<QString, PlatformError> swap(
    const QString& staged, const QString& target, const QString& staging, const AppInstaller::Environment& environment)
{
    const QByteArray from = QFile::encodeName(staged);
    const QByteArray to = QFile::encodeName(target);
    // An exchange leaves the previous bundle under the staged name, which is why `staged` is the
    // answer.
    const int exchanged = environment.rename(from, to, RENAME_EXCHANGE);
    if (exchanged == 0)
        return staged;
    if (exchanged != EINVAL && exchanged != ENOSYS)
        return std::unexpected(swapError(exchanged));
    const QString aside = staging + QStringLiteral("/.Brimcove-previous-") + shortUuid() + QStringLiteral(".app");
    const QByteArray asideName = QFile::encodeName(aside);
    qint64 watcher = 0;
    // Started before the first rename, because it must already be waiting when the target's name
    // falls empty. If it cannot start, the swap goes on with a warning.
    if (!QProcess::startDetached(QStringLiteral("/bin/sh"),
            { QStringLiteral("-c"), AppInstaller::putBackScript(QCoreApplication::applicationPid()), target, aside },
            {}, &watcher))
        qCWarning(lcUpdate, "nothing watches over the swap");
    // Each return from here on passes through this, so that the watcher ends with the swap instead
    // of waiting for the whole program to quit.
    const auto done = [watcher](std::expected<QString, PlatformError> result) {
        if (watcher > 0)
            ::kill(pid_t(watcher), SIGTERM);
        return result;
    };
    if (const int error = moveNew(environment, to, asideName); error != 0)
        return done(std::unexpected(swapError(error)));
    if (const int error = moveNew(environment, from, to); error != 0) {
        // The new bundle did not get in, so the previous one goes back to its name. The error
        // reported is that of the failed step, not of this return.
        moveNew(environment, asideName, to);
        return done(std::unexpected(swapError(error)));
    }
    return done(aside);
}

} // namespace

int AppInstaller::Environment::systemRename(const QByteArray& from, const QByteArray& to, unsigned flags)
{
    return ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), flags) == 0 ? 0 : errno;
}

AppInstaller::Environment AppInstaller::Environment::builtIn()
{
    // The empty braces are the default limits; `verify` and `rename` keep the defaults of their
    // declarations.
    return { SigningKeys::builtIn(), isWritableFolder, {} };
}

QString AppInstaller::stagingFolder(const QString& target)
{
    // For "/opt/Brimcove.app" this gives "/opt/.Brimcove.app.update".
    const QFileInfo bundle(target);
    return bundle.path() + QStringLiteral("/.") + bundle.fileName() + QStringLiteral(".update");
}

std::expected<QString, AppInstaller::Error> AppInstaller::prepare(const QString& target, const Environment& environment)
{
    const QString parent = QFileInfo(target).path();
    // These checks precede mkdir, so a refused target leaves nothing behind. The parent must be
    // writable because the swap changes its entries, and the bundle itself because moving a folder
    // to another parent updates its "..".
    if (QFileInfo(target).suffix() != QStringLiteral("app") || target.contains(QStringLiteral("/AppTranslocation/"))
        || !isRealFolder(target) || !environment.isWritable(parent) || !environment.isWritable(target))
        return std::unexpected(Failure::notWritable);
    const QString staging = stagingFolder(target);
    // A staging folder that exists already is accepted, since it may hold the download; a file or
    // a link under that name is reported as ENOTDIR.
    if (::mkdir(QFile::encodeName(staging).constData(), 0700) != 0 && (errno != EEXIST || !isRealFolder(staging)))
        return std::unexpected(PlatformError::fromErrno(
            errno == EEXIST ? ENOTDIR : errno, QStringLiteral("The update could not be staged")));
    return staging;
}

std::expected<QString, AppInstaller::Error> AppInstaller::install(
    const QString& zip, const QString& version, const QString& target, const Environment& environment)
{
    const auto staging = prepare(target, environment);
    if (!staging)
        return std::unexpected(staging.error());

    // From here on each return runs the destructor of `work`. The copy made later lies beside the
    // work folder, not in it, and needs its own removal.
    WorkFolder work(*staging,
        *staging + QStringLiteral("/brimcove-update-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    if (::mkdir(QFile::encodeName(work.path).constData(), 0700) != 0) {
        work.path.clear();
        return std::unexpected(Failure::unpack);
    }
    if (const auto unpacked = ZipArchive::unpack(zip, work.path, environment.limits); !unpacked) {
        qCWarning(lcUpdate, "unpacking failed: %s", logText(unpacked.error()).constData());
        return std::unexpected(Failure::unpack);
    }

    const QString unpacked = work.path + QStringLiteral("/Brimcove.app");
    if (!isRealFolder(unpacked))
        return std::unexpected(Failure::notBrimcove);
    const auto info = BundleInfo::read(unpacked);
    // The bundle must state the version asked for: when 2.1 is wanted, one that says 2.0 ends
    // here.
    if (!info || info->identifier != BundleInfo::brimcoveIdentifier() || info->shortVersion != version)
        return std::unexpected(Failure::notBrimcove);
    if (auto checked = checkSignature(unpacked, environment); !checked)
        return std::unexpected(checked.error());

    const QString staged
        = *staging + QStringLiteral("/.Brimcove-") + version + QLatin1Char('-') + shortUuid() + QStringLiteral(".app");
    if (const auto copied = BundleTree::copy(unpacked, staged); !copied) {
        qCWarning(lcUpdate, "staging failed: %s", logText(copied.error()).constData());
        return std::unexpected(Failure::copy);
    }
    // Checked a second time because this copy, not the unpacked original, takes the target's
    // place.
    if (auto checked = checkSignature(staged, environment); !checked) {
        BundleTree::remove(staged);
        return std::unexpected(checked.error());
    }
    const auto previous = swap(staged, target, *staging, environment);
    if (!previous) {
        BundleTree::remove(staged);
        return std::unexpected(previous.error());
    }
    // This is the old bundle, under the staged name after an exchange or under the aside name
    // after two renames. It must go before `work` is destroyed, whose rmdir takes the staging
    // folder only when it is empty.
    BundleTree::remove(*previous);
    return target;
}

// Must not run during an install for the same target, as it deletes the staging folder with
// everything in it.
void AppInstaller::recover(const QString& target)
{
    const QString staging = stagingFolder(target);
    if (!isRealFolder(staging))
        return; // nothing was left, or what stands there is not ours
    BundleTree::remove(staging);
    qCWarning(lcUpdate, "removed what an interrupted update left in %s", logText(staging).constData());
}

QString AppInstaller::describe(const Error& error, const QString& host)
{
    if (const auto* platform = std::get_if<PlatformError>(&error))
        return platform->description();
    switch (std::get<Failure>(error)) {
    case Failure::checksum:
        return QStringLiteral("the download did not match its checksum");
    case Failure::unpack:
        return QStringLiteral("the download could not be unpacked");
    case Failure::notBrimcove:
    case Failure::signature:
        return QStringLiteral("the download is not a genuine Brimcove");
    case Failure::notWritable:
        return QStringLiteral("this copy of Brimcove cannot be replaced; install the new version from ") + host;
    case Failure::copy:
        return QStringLiteral("it could not be copied into place");
    }
    // Reached only by a value outside the enumeration; having no default case lets the compiler
    // point out a missing one.
    return {};
}

QString AppInstaller::caseName(Failure failure)
{
    switch (failure) {
    case Failure::checksum:
        return QStringLiteral("checksum");
    case Failure::unpack:
        return QStringLiteral("unpack");
    case Failure::notBrimcove:
        return QStringLiteral("notBrimcove");
    case Failure::signature:
        return QStringLiteral("signature");
    case Failure::notWritable:
        return QStringLiteral("notWritable");
    case Failure::copy:
        return QStringLiteral("copy");
    }
    return {};
}

QString AppInstaller::relaunchScript(qint64 pid)
{
    // The path arrives as $0, never inside the script text.
    return QStringLiteral("while /bin/kill -0 %1 2>/dev/null; do /bin/sleep 0.2; done; "
                          "exec /usr/bin/setsid \"$0\" </dev/null >/dev/null 2>&1")
        .arg(pid);
}

// "-h" is tested besides "-e" because a dangling link fails "-e" and yet occupies the name. "mv
// -T" takes "$0" as the final name, so the bundle is not moved into a folder standing there.
QString AppInstaller::putBackScript(qint64 pid)
{
    // The paths arrive as $0 and $1, never inside the script text.
    return QStringLiteral("while /bin/kill -0 %1 2>/dev/null; do /bin/sleep 0.2; done; "
                          "[ -e \"$0\" ] || [ -h \"$0\" ] || exec /bin/mv -T -- \"$1\" \"$0\"")
        .arg(pid);
}

QString AppInstaller::executableOf(const QString& bundle)
{
    return bundle + QStringLiteral("/Contents/Linux/brimcove");
}

void AppInstaller::relaunch(const QString& installed, const std::function<void()>& terminate)
{
    // With "sh -c", the first argument after the script becomes "$0". The script has to start
    // before terminate(), while this process still runs; terminate() is called even if that start
    // failed.
    if (!QProcess::startDetached(QStringLiteral("/bin/sh"),
            { QStringLiteral("-c"), relaunchScript(QCoreApplication::applicationPid()), executableOf(installed) }))
        qCWarning(lcUpdate, "the relaunch could not be started");
    terminate();
}
