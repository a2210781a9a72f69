/*
 * Runs the self-update, from timer or user request to relaunch. A check fetches the manifest and
 * decides whether its version is on offer; an install streams the archive to a temporary file, has
 * a worker thread hash and install it, and returns to the main thread with the result. Both
 * operations share one busy flag, so they never overlap, and both send their requests through
 * get(), which sets the TLS, timeout and size rules. An ended transfer is judged in one place,
 * replyProblem(), whoever ended it. Install failures meet in failInstall(), which drops the
 * download and frees the checker for another try.
 */
#include "App/UpdateChecker.h"

#include "App/RunningBundle.h"

#include "Base/Log.h"
#include "Services/Update/Sha256.h"
#include "Update/BundleInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTemporaryFile>

#include <gnu/libc-version.h>

using namespace std::chrono_literals;

namespace
{

const QString badServerResponse = QStringLiteral("The server's response was not a valid answer.");

// How much of a download may wait unread before the transfer pauses.
constexpr qint64 downloadBuffer = 1 << 20;

// Where a transfer ended for a reason of ours keeps that reason.
const char* const failureProperty = "brimcoveFailure";

// The reason is stored before abort(), because abort() emits finished() and the handler reads the
// property through replyProblem().
void abortWith(QNetworkReply* reply, const QString& reason)
{
    reply->setProperty(failureProperty, reason);
    reply->abort();
}

// An HTTP answer other than 200 (a redirect included) or a transfer error; none when it is fine.
std::optional<QString> replyProblem(QNetworkReply* reply)
{
    // Looked at first: a reply we aborted also reports OperationCanceledError and would otherwise
    // be described as a stalled transfer.
    if (const QVariant reason = reply->property(failureProperty); reason.isValid())
        return reason.toString();
    // Nothing of ours ends a transfer without a reason: this is its time without a byte running out.
    if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError)
        return QStringLiteral("Nothing more arrived from the update server.");
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An error without a status means no HTTP answer came, such as a refused connection, so Qt's
    // own text says more than ours.
    if (reply->error() != QNetworkReply::NoError && !status.isValid())
        return reply->errorString();
    // A 302 ends here because redirects are not followed, and so does a 200 whose body broke off,
    // since the error is tested beside the status.
    if (!status.isValid() || status.toInt() != 200 || reply->error() != QNetworkReply::NoError)
        return badServerResponse;
    return std::nullopt;
}

QString libcVersion()
{
    return QString::fromLatin1(gnu_get_libc_version());
}

} // namespace

// The values follow the field order of the struct. The stall timeout and the archive limit are
// left out and keep the defaults of their declarations.
UpdateCheckerSetup UpdateCheckerSetup::builtIn(std::function<void()> terminate)
{
    return {
        UpdateOrigin::builtIn(),
        {},
        UpdateChecker::currentVersion(),
        libcVersion(),
        BundleInfo::bundleOf(QCoreApplication::applicationFilePath()),
        AppInstaller::Environment::builtIn(),
        Scheduler::live(),
        [terminate = std::move(terminate)](const QString& installed) { AppInstaller::relaunch(installed, terminate); },
    };
}

UpdateChecker::UpdateChecker(
    Reader checkAutomatically, Reader installAutomatically, UpdateCheckerSetup setup, QObject* parent)
    : QObject(parent)
    , m_checkAutomatically(std::move(checkAutomatically))
    , m_installAutomatically(std::move(installAutomatically))
    , m_setup(std::move(setup))
    , m_network(new QNetworkAccessManager(this))
{
    // Nothing is cached, and a redirect is answered as the failure it is here.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

UpdateChecker::~UpdateChecker()
{
    // Torn down in order: the transfers (every reply silenced, aborted and deleted, the network
    // thread ended), then the worker, which is waited for, then the download it read.
    for (QNetworkReply* reply : m_network->findChildren<QNetworkReply*>())
        reply->disconnect(this);
    // Deleted by hand, though it is a child of this object, because child deletion would come only
    // after the members, m_download among them, are gone.
    delete m_network;
    if (m_worker.joinable())
        m_worker.join();
    dropDownload();
}

// The bundle is tested first, so a copy lacking both bundle and keys reports the bundle. Each text
// completes the sentence that start() logs.
std::optional<QString> UpdateCheckerSetup::neverReplaced() const
{
    if (!bundle)
        return QStringLiteral("it does not run from a Brimcove.app bundle");
    if (installer.keys.publicKeys.isEmpty())
        return QStringLiteral("it was built without the keys that releases are signed with");
    return std::nullopt;
}

QString UpdateChecker::currentVersion()
{
    return runningBundleInfo().shortVersion.value_or(QStringLiteral("0"));
}

// Recovery comes before the check for a replaceable copy, so a bundle built without keys is still
// tidied.
void UpdateChecker::start()
{
    if (m_setup.bundle)
        AppInstaller::recover(*m_setup.bundle);
    if (const auto why = m_setup.neverReplaced()) {
        qCInfo(
            lcUpdate, "No automatic update checks: this copy can never be replaced, as %s.", logText(*why).constData());
        return;
    }
    m_timer = m_setup.scheduler.schedule(24h, [this] { daily(); });
    // The setting is read when the timer fires, so a change within the first 20 seconds counts.
    // The check itself is queued and runs after the scheduler's callback has returned.
    m_firstCheck = m_setup.scheduler.schedule(20s, [this] {
        if (m_checkAutomatically())
            QMetaObject::invokeMethod(
                this, [this] { automaticCheck(); }, Qt::QueuedConnection);
    });
}

// Books the next day before reading the setting. With automatic checks off the chain of timers
// goes on, and turning them on takes effect at the next firing without a restart.
void UpdateChecker::daily()
{
    m_timer = m_setup.scheduler.schedule(24h, [this] { daily(); });
    if (m_checkAutomatically())
        QMetaObject::invokeMethod(
            this, [this] { automaticCheck(); }, Qt::QueuedConnection);
}

// Starts a GET for the manifest or the archive, which differ in timeout, size limit and buffering.
// The caller connects to finished() and releases the reply there with deleteLater().
QNetworkReply* UpdateChecker::get(const QString& address, bool manifest)
{
    QNetworkRequest request { QUrl(address) };
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (manifest) {
        request.setTransferTimeout(20000);
        request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Brimcove"));
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // A list given in the setup replaces the system's authorities for this request and is not
    // added to them.
    if (!m_setup.authorities.isEmpty())
        tls.setCaCertificates(m_setup.authorities);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(tls);

    const qint64 limit = manifest ? manifestLimit : m_setup.archiveLimit;
    const QString tooLarge = manifest ? QStringLiteral("The manifest is too large.")
                                      : QStringLiteral("The download is larger than an update may be.");
    if (!manifest)
        request.setTransferTimeout(int(m_setup.stallTimeout.count()));
    QNetworkReply* reply = m_network->get(request);
    // Stops an oversized transfer as soon as its headers arrive. A missing Content-Length reads as
    // 0 and passes, which leaves the limit to the byte count below.
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limit, tooLarge] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > limit)
            abortWith(reply, tooLarge);
    });
    // Every byte received counts toward the cap, read or not.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit, tooLarge](qint64 received, qint64) {
        // Exactly the limit is allowed: a manifest of 65536 bytes passes and the 65537th byte
        // aborts it.
        if (received > limit)
            abortWith(reply, tooLarge);
    });
    // The network may not outrun the writes: the transfer waits while this much is unread.
    if (!manifest)
        reply->setReadBufferSize(downloadBuffer);
    return reply;
}

// A call while busy does nothing, not even emit finished(). Only a check the user asked for
// announces itself in the message.
void UpdateChecker::check(bool userInitiated)
{
    if (m_busy)
        return;
    setBusy(true);
    if (userInitiated)
        setMessage(QStringLiteral("Checking for updates…"));
    QNetworkReply* reply = get(m_setup.origin.manifestAddress(), true);
    connect(reply, &QNetworkReply::finished, this, [this, reply, userInitiated] {
        reply->deleteLater();
        checked(reply, userInitiated);
        Q_EMIT finished();
    });
}

void UpdateChecker::checked(QNetworkReply* reply, bool userInitiated)
{
    auto problem = replyProblem(reply);
    // Starts out as the failure, with the transfer's problem as its text, and is overwritten below
    // when there was none.
    std::expected<UpdateManifest, QString> manifest = std::unexpected(problem.value_or(QString()));
    if (!problem) {
        // Reading one byte past the limit tells a body that is too long from one that just fits,
        // without taking in more.
        const QByteArray body = reply->read(manifestLimit + 1);
        manifest = body.size() > manifestLimit
            ? std::expected<UpdateManifest, QString>(std::unexpected(QStringLiteral("The manifest is too large.")))
            : UpdateManifest::decode(body);
    }
    // A failed check leaves an earlier offer standing. An automatic one only logs, so the user
    // sees no message about a check they did not start.
    if (!manifest) {
        setBusy(false);
        qCCritical(lcUpdate, "check failed: %s", logText(manifest.error()).constData());
        if (userInitiated)
            setMessage(QStringLiteral("Could not reach ") + m_setup.origin.host
                + QStringLiteral(" to check for updates. Try again later."));
        return;
    }
    // Cleared before the verdict because install(), called at the end, returns at once while busy
    // is set.
    setBusy(false);
    // All three must hold: the manifest suits our origin, its version is newer than ours, and its
    // minimum system version, if given, is not newer than the running one. With a minimum of 2.39
    // on a system at 2.35 nothing is offered.
    const bool offered = manifest->isAcceptable(m_setup.origin)
        && UpdateManifest::isNewer(manifest->version, m_setup.currentVersion)
        && (!manifest->minimumSystemVersion
            || !UpdateManifest::isNewer(*manifest->minimumSystemVersion, m_setup.systemVersion));
    // Also withdraws an offer made by an earlier check, and an automatic check clears the old
    // message with it.
    if (!offered) {
        setAvailable(std::nullopt);
        setMessage(userInitiated ? std::optional(
                       QStringLiteral("Brimcove ") + m_setup.currentVersion + QStringLiteral(" is the latest version."))
                                 : std::nullopt);
        return;
    }
    setAvailable(*manifest);
    setMessage(QStringLiteral("Brimcove ") + manifest->version + QStringLiteral(" is available."));
    // The offer must already be stored here, since install() takes the manifest from m_available.
    if (!userInitiated && m_installAutomatically())
        install();
}

void UpdateChecker::install()
{
    if (!m_available || m_busy)
        return;
    // A copy, which the handlers and the worker carry along, so the later steps all speak of the
    // same release whatever m_available holds by then.
    const UpdateManifest manifest = *m_available;
    setBusy(true);
    setMessage(QStringLiteral("Downloading Brimcove ") + manifest.version + QStringLiteral("…"));
    // A copy that cannot be replaced downloads nothing; the download goes beside the bundle,
    // into the one folder that the next start clears should this process end midway.
    const auto staging = AppInstaller::prepare(m_setup.bundle.value_or(QString()), m_setup.installer);
    if (!staging) {
        failInstall(staging.error(), manifest);
        Q_EMIT finished();
        return;
    }
    m_download = std::make_unique<QTemporaryFile>(*staging + QStringLiteral("/download-XXXXXX.zip"));
    // The manifest is tested against the origin once more right before its address is used.
    // Opening the file is what creates it under a unique name.
    if (!manifest.isAcceptable(m_setup.origin) || !m_download->open()) {
        failInstall(PlatformError { 0, QStringLiteral("The download could not be saved.") }, manifest);
        Q_EMIT finished();
        return;
    }
    QNetworkReply* reply = get(manifest.url, false);
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        const QByteArray chunk = reply->readAll();
        // A short write, as on a full disk, ends the transfer. The abort runs the finished()
        // handler, which drops m_download, so nothing after it here may touch the file.
        if (m_download->write(chunk) != chunk.size())
            abortWith(reply, QStringLiteral("The download could not be saved."));
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, manifest] {
        reply->deleteLater();
        downloaded(reply, manifest);
    });
}

// Writes what was still unread when the transfer ended, then passes the file to the worker. A
// transfer problem is tested first, so a failed download gets no further writes.
void UpdateChecker::downloaded(QNetworkReply* reply, const UpdateManifest& manifest)
{
    const QByteArray rest = reply->readAll();
    if (const auto problem = replyProblem(reply);
        problem || m_download->write(rest) != rest.size() || !m_download->flush()) {
        failInstall(
            PlatformError { 0, problem.value_or(QStringLiteral("The download could not be saved.")) }, manifest);
        Q_EMIT finished();
        return;
    }
    // Closing keeps the file and its name, as a QTemporaryFile removes it only when destroyed. The
    // worker opens it by that name, hence the flush before.
    m_download->close();
    const QString file = m_download->fileName();
    const QString expected = manifest.sha256.toLower();
    const QString target = m_setup.bundle.value_or(QString());
    // The worker gets copies of all it needs, so it reads no member of this object from its own
    // thread.
    const AppInstaller::Environment environment = m_setup.installer;
    QPointer<UpdateChecker> self(this);
    // A thread of our own rather than a pooled one, so that teardown can wait until it has ended.
    m_worker = std::jthread([self, file, expected, target, environment, manifest] {
        // Counts as a checksum failure until proven otherwise: an unreadable file and a differing
        // digest both leave it so, and the installer is never called.
        std::expected<QString, AppInstaller::Error> result = std::unexpected(AppInstaller::Failure::checksum);
        const auto digest = Sha256::ofFile(QFile::encodeName(file));
        if (digest && QString::fromLatin1(*digest) == expected)
            result = AppInstaller::install(file, manifest.version, target, environment);
        // Posted to the application object, which does not depend on this checker being alive. The
        // pointer is tested on the main thread and is null once the checker is destroyed.
        QMetaObject::invokeMethod(
            qApp,
            [self, result, manifest] {
                if (self)
                    self->installed(result, manifest);
            },
            Qt::QueuedConnection);
    });
}

// On success busy stays set and finished() is not emitted, since the relaunch ends this process.
void UpdateChecker::installed(const std::expected<QString, AppInstaller::Error>& result, const UpdateManifest& manifest)
{
    dropDownload();
    if (!result) {
        failInstall(result.error(), manifest);
        Q_EMIT finished();
        return;
    }
    qCInfo(lcUpdate, "installed %s, relaunching", logText(manifest.version).constData());
    m_setup.relaunch(*result);
}

// May be called with no download present, as the destructor and an early failure do. Removing the
// folder works only when it is empty.
void UpdateChecker::dropDownload()
{
    m_download.reset();
    // The staging folder goes with its last file; one still holding something waits for the
    // next start.
    if (m_setup.bundle)
        QDir().rmdir(AppInstaller::stagingFolder(*m_setup.bundle));
}

void UpdateChecker::failInstall(const AppInstaller::Error& error, const UpdateManifest& manifest)
{
    dropDownload();
    // The error holds either an installer failure, logged by its case name, or a platform error,
    // logged by its text.
    const auto* failure = std::get_if<AppInstaller::Failure>(&error);
    const QString logged = failure ? AppInstaller::caseName(*failure) : std::get<PlatformError>(error).text;
    qCCritical(lcUpdate, "install failed: %s", logText(logged).constData());
    setMessage(QStringLiteral("Brimcove ") + manifest.version + QStringLiteral(" could not be installed (")
        + AppInstaller::describe(error, m_setup.origin.host) + QStringLiteral("). Try again later."));
    // Cleared after the message is set, so whoever reacts to busyChanged() already finds the
    // reason. The offer is kept, which allows another install().
    setBusy(false);
}

// This and the two setters below compare first, store, then signal: a listener reads the new
// value, and setting an equal one emits nothing.
void UpdateChecker::setAvailable(std::optional<UpdateManifest> value)
{
    const bool changed = value != m_available;
    m_available = std::move(value);
    if (changed)
        Q_EMIT availableChanged();
}

void UpdateChecker::setBusy(bool value)
{
    const bool changed = value != m_busy;
    m_busy = value;
    if (changed)
        Q_EMIT busyChanged();
}

void UpdateChecker::setMessage(std::optional<QString> value)
{
    const bool changed = value != m_message;
    m_message = std::move(value);
    if (changed)
        Q_EMIT messageChanged();
}
