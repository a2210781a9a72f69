#pragma once

#include "Platform/Scheduler.h"
#include "Services/Update/AppInstaller.h"
#include "Update/UpdateManifest.h"
#include "Update/UpdateOrigin.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryFile;

// What the checker reaches of the world. The program uses builtIn(); tests point it at a server
// on loopback with their own authority, keys and clock. Nothing here is read from a setting.
struct UpdateCheckerSetup {
    UpdateOrigin origin;
    // The authorities a server certificate must chain to; empty means the system's.
    QList<QSslCertificate> authorities;
    QString currentVersion;
    // The running system's version that a manifest's minimum is compared with.
    QString systemVersion;
    // The bundle this program runs from, found once at start-up; none outside a bundle.
    std::optional<QString> bundle;
    AppInstaller::Environment installer;
    Scheduler scheduler;
    // Starts the installed copy once this process has ended, and quits.
    std::function<void(const QString& installed)> relaunch;
    // A download that receives nothing for this long fails as a network failure.
    std::chrono::milliseconds stallTimeout = std::chrono::seconds(60);
    // The most an archive may hold, by its declared length and by the bytes received.
    qint64 archiveLimit = qint64(512) * 1024 * 1024;

    static UpdateCheckerSetup builtIn(std::function<void()> terminate);

    // Why the installer can never replace this copy (it runs outside a bundle, or no key can
    // verify a release); none when it can.
    std::optional<QString> neverReplaced() const;
};

// The self-updater's observable state and its two operations: check() fetches the manifest and
// decides whether a newer version is on offer; install() downloads it, checks its checksum and
// hands it to the installer, which replaces the bundle and relaunches. Main thread only; the
// transfers and the installing run elsewhere.
class UpdateChecker : public QObject
{
    Q_OBJECT

public:
    using Reader = std::function<bool()>;

    UpdateChecker(
        Reader checkAutomatically, Reader installAutomatically, UpdateCheckerSetup setup, QObject* parent = nullptr);
    ~UpdateChecker() override;

    // Removes what an interrupted update left beside the bundle, then schedules the daily check
    // and the first automatic check 20 seconds from now; a copy that can never be replaced
    // schedules nothing and logs why, and checks only when asked.
    void start();
    // Each ends by emitting finished(); one started while busy returns at once.
    void check(bool userInitiated);
    void install();
    void automaticCheck() { check(false); }

    const std::optional<UpdateManifest>& available() const { return m_available; }
    bool busy() const { return m_busy; }
    const std::optional<QString>& message() const { return m_message; }
    // The update server this checker asks.
    const UpdateOrigin& origin() const { return m_setup.origin; }

    // The running version: the bundle's "CFBundleShortVersionString", "0" when the bundle has
    // none, and this build's version when the program does not run from a bundle.
    static QString currentVersion();

    // The cap on a manifest; the archive's is in the setup.
    static constexpr qint64 manifestLimit = 64 * 1024;

Q_SIGNALS:
    void availableChanged();
    void busyChanged();
    void messageChanged();
    // A check or an install has ended (a successful install ends the process instead).
    void finished();

private:
    void setAvailable(std::optional<UpdateManifest> value);
    void setBusy(bool value);
    void setMessage(std::optional<QString> value);
    QNetworkReply* get(const QString& address, bool manifest);
    void checked(QNetworkReply* reply, bool userInitiated);
    void downloaded(QNetworkReply* reply, const UpdateManifest& manifest);
    void installed(const std::expected<QString, AppInstaller::Error>& result, const UpdateManifest& manifest);
    void dropDownload();
    // Logs the error (an installer failure by its case name) and sets the failure message.
    void failInstall(const AppInstaller::Error& error, const UpdateManifest& manifest);
    void daily();

    Reader m_checkAutomatically;
    Reader m_installAutomatically;
    UpdateCheckerSetup m_setup;
    QNetworkAccessManager* m_network;
    // The download, in the bundle's staging folder.
    std::unique_ptr<QTemporaryFile> m_download;
    // Hashes and installs a download; joined before the next install and on teardown.
    std::jthread m_worker;
    TaskHandle m_firstCheck;
    TaskHandle m_timer;
    std::optional<UpdateManifest> m_available;
    bool m_busy = false;
    std::optional<QString> m_message;
};
