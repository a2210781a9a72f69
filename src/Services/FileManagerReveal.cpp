/*
 * Asks the desktop's file manager over D-Bus to select the given URLs and, when the call ends in
 * an error, hands their parent folders to `openFolder`. The reply handler carries its own copies
 * of the folders and the callback, so the FileManagerReveal may be gone by then.
 */
#include "Services/FileManagerReveal.h"

#include "Base/Log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QStringList>

namespace
{

// A file manager started by the call may take a while to answer.
constexpr int callTimeoutMs = 10'000;

QList<QUrl> holdingFolders(const QList<QUrl>& urls)
{
    QList<QUrl> folders;
    for (const QUrl& url : urls) {
        const QUrl folder = url.adjusted(QUrl::StripTrailingSlash).adjusted(QUrl::RemoveFilename);
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

} // namespace

void FileManagerReveal::show(const QList<QUrl>& urls) const
{
    if (urls.isEmpty())
        return;
    QStringList uris;
    for (const QUrl& url : urls)
        uris << QString::fromUtf8(url.toEncoded());
    auto message = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("ShowItems"));
    message << uris << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, callTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
        [watcher, folders = holdingFolders(urls), openFolder = openFolder] {
            // The watcher has no parent, so it must free itself on success as well.
            watcher->deleteLater();
            if (!watcher->isError())
                return;
            qCInfo(lcApp) << "no file manager showed the items:" << watcher->error().name();
            if (openFolder)
                for (const QUrl& folder : folders)
                    openFolder(folder);
        });
}
