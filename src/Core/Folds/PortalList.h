#pragma once

#include "Base/BrimcoveError.h"
#include "Base/BrimcovePaths.h"
#include "Base/JsonDecoding.h"
#include "Folds/Portal.h"

#include <QList>
#include <QStringList>

#include <expected>
#include <optional>

// The portals in the order they were added. Every operation changes the list only when it
// succeeds.
struct PortalList {
    // Which folder a path names, whatever the path.
    struct FolderIdentity {
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const FolderIdentity&) const = default;
    };

    QList<Portal> portals;

    bool operator==(const PortalList&) const = default;

    // Appends a portal for `folder`, named `name` when that cleans to text, else after the
    // folder (numbered " 2", " 3", ... while taken). Refuses what is no folder, the Desktop, the
    // folds root and anything inside it, and a folder another portal already shows.
    std::expected<Portal, BrimcoveError> add(const std::optional<QString>& name, const QUrl& folder,
        const BrimcovePaths& paths, const QStringList& foldNames);

    // Gives the portal the cleaned typed name; a name that cleans to nothing changes nothing.
    std::expected<void, BrimcoveError> rename(const QUuid& id, const QString& typed, const QStringList& foldNames);

    // Removes every portal with this identifier; an unknown one is no error.
    void remove(const QUuid& id);

    // {"portals":[...]}
    JsonDecoding::Json toJson() const;
    // One bad portal fails the whole list.
    static JsonDecoding::Decoded<PortalList> fromJson(const JsonDecoding::Json& json);

private:
    std::expected<QString, BrimcoveError> freeName(
        const std::optional<QString>& name, const QUrl& folder, const QStringList& foldNames) const;
    static bool isTaken(const QString& name, const QStringList& taken);
    // The folder itself, then each parent up to and including "/"; absent when any part of it
    // cannot be resolved or read.
    static std::optional<QList<FolderIdentity>> ancestry(const QUrl& url);
};
