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
    return ::faccessat(AT_FDCWD, encoded.constData(), W_OK, AT_EACCESS) == 0
        && ::statvfs(encoded.constData(), &volume) == 0 && (volume.f_flag & ST_RDONLY) == 0;
}

bool isRealFolder(const QString& path)
{
    struct stat status {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Removes the work folder however the install ends.
struct WorkFolder {
    explicit WorkFolder(QString folder)
        : path(std::move(folder))
    {
    }
    QString path;
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    ~WorkFolder()
    {
        if (!path.isEmpty())
            BundleTree::remove(path);
    }
};

std::expected<void, AppInstaller::Error> checkSignature(
    const QString& bundle, const AppInstaller::Environment& environment)
{
    if (const auto verified = environment.verify(bundle, environment.keys); !verified) {
        qCWarning(lcUpdate, "signature check failed: %s", logText(verified.error()).constData());
        return std::unexpected(AppInstaller::Failure::signature);
    }
    return {};
}

// Puts `staged` in place of `target` atomically; the old tree ends up at `staged`.
std::expected<void, PlatformError> swap(const QString& staged, const QString& target)
{
    const QByteArray from = QFile::encodeName(staged);
    const QByteArray to = QFile::encodeName(target);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS)
        return std::unexpected(
            PlatformError::fromErrno(errno, QStringLiteral("The update could not be moved into place")));
    // A file system that cannot exchange: move the target aside, the staged copy in, and put the
    // target back when the second step fails.
    const QByteArray aside = from + ".old";
    if (::renameat2(AT_FDCWD, to.constData(), AT_FDCWD, aside.constData(), RENAME_NOREPLACE) != 0)
        return std::unexpected(
            PlatformError::fromErrno(errno, QStringLiteral("The update could not be moved into place")));
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0) {
        const int error = errno;
        ::renameat2(AT_FDCWD, aside.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        return std::unexpected(
            PlatformError::fromErrno(error, QStringLiteral("The update could not be moved into place")));
    }
    ::renameat2(AT_FDCWD, aside.constData(), AT_FDCWD, from.constData(), RENAME_NOREPLACE);
    return {};
}

} // namespace

AppInstaller::Environment AppInstaller::Environment::builtIn()
{
    return { SigningKeys::builtIn(), QDir::tempPath(), isWritableFolder, {} };
}

std::expected<QString, AppInstaller::Error> AppInstaller::install(
    const QString& zip, const QString& version, const QString& target, const Environment& environment)
{
    const QString parent = QFileInfo(target).path();
    if (QFileInfo(target).suffix() != QStringLiteral("app") || target.contains(QStringLiteral("/AppTranslocation/"))
        || !isRealFolder(target) || !environment.isWritable(parent) || !environment.isWritable(target))
        return std::unexpected(Failure::notWritable);

    WorkFolder work(environment.temporaryFolder + QStringLiteral("/brimcove-update-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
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
    if (!info || info->identifier != BundleInfo::brimcoveIdentifier() || info->shortVersion != version)
        return std::unexpected(Failure::notBrimcove);
    if (auto checked = checkSignature(unpacked, environment); !checked)
        return std::unexpected(checked.error());

    const QString staged = parent + QStringLiteral("/.Brimcove-") + version + QLatin1Char('-')
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(8) + QStringLiteral(".app");
    if (const auto copied = BundleTree::copy(unpacked, staged); !copied) {
        qCWarning(lcUpdate, "staging failed: %s", logText(copied.error()).constData());
        return std::unexpected(Failure::copy);
    }
    if (auto checked = checkSignature(staged, environment); !checked) {
        BundleTree::remove(staged);
        return std::unexpected(checked.error());
    }
    if (const auto swapped = swap(staged, target); !swapped) {
        BundleTree::remove(staged);
        return std::unexpected(swapped.error());
    }
    // The previous bundle now sits at the staged name.
    BundleTree::remove(staged);
    return target;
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

QString AppInstaller::executableOf(const QString& bundle)
{
    return bundle + QStringLiteral("/Contents/Linux/brimcove");
}

void AppInstaller::relaunch(const QString& installed, const std::function<void()>& terminate)
{
    if (!QProcess::startDetached(QStringLiteral("/bin/sh"),
            { QStringLiteral("-c"), relaunchScript(QCoreApplication::applicationPid()), executableOf(installed) }))
        qCWarning(lcUpdate, "the relaunch could not be started");
    terminate();
}
