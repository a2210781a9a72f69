#pragma once

#include <QDBusConnection>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

// Shows files selected in the desktop's file manager (the FileManager1 service's ShowItems).
// Where no file manager answers, opens the folders that hold them instead.
struct FileManagerReveal {
    QDBusConnection bus = QDBusConnection::sessionBus();
    std::function<bool(const QUrl& folder)> openFolder;
    QString service = QStringLiteral("org.freedesktop.FileManager1");

    static inline const QString path = QStringLiteral("/org/freedesktop/FileManager1");
    static inline const QString interface = QStringLiteral("org.freedesktop.FileManager1");

    // Returns at once; the fallback runs on the main thread once the call has failed.
    void show(const QList<QUrl>& urls) const;
};
