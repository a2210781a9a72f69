/*
 * Keeps the portals' folders and names from colliding, and stores the list as JSON. Folders are
 * compared by device and inode, never by path text, so a symbolic link or another spelling of the
 * path is recognised as the same folder. Adding checks the folder first, then picks a name, and
 * appends as its last step; renaming likewise assigns only after its checks. Names are compared
 * with the caller's fold names and with the other portals in the list.
 */
#include "Folds/PortalList.h"

#include "Base/FileOps.h"
#include "Folds/NameRules.h"

#include <algorithm>

#include <nlohmann/json.hpp>

using JsonDecoding::Decoded;
using JsonDecoding::Json;

namespace
{

// The URL's last path component as Foundation reads it: trailing slashes do not count, and
// the root is "/".
QString lastPathComponent(const QUrl& url)
{
    // Decoded, so that "My%20Docs/" yields "My Docs".
    QString path = url.path(QUrl::FullyDecoded);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path == QLatin1String("/"))
        return path;
    // Without a slash lastIndexOf gives -1, so the text is taken whole from position 0.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The path without its last component; "/" stays "/".
QString parentPath(const QString& path)
{
    // "/home/docs" gives "/home", then "/", then "/" again; text without a slash gives an empty
    // string. The loop in ancestry ends on either of the last two.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

} // namespace

// Resolves the path once and then walks up by text. Resolving first is what makes the text parents
// the real parents: cutting a component off a path with links in it could lead to a different
// folder.
std::optional<QList<PortalList::FolderIdentity>> PortalList::ancestry(const QUrl& url)
{
    if (!FileOps::isLocal(url))
        return std::nullopt;
    const auto real = FileOps::realPath(url);
    if (!real)
        return std::nullopt;
    QList<FolderIdentity> identities;
    QString current = *real;
    while (true) {
        const auto status = FileOps::info(QUrl::fromLocalFile(current));
        if (!status)
            return std::nullopt;
        // The inode number is unique only within one file system, so the device belongs to the
        // identity.
        identities.append({ static_cast<quint64>(status->st_dev), static_cast<quint64>(status->st_ino) });
        const QString parent = parentPath(current);
        if (parent.isEmpty() || parent == current)
            return identities;
        current = parent;
    }
}

// Both sides go through clashForm, so "Docs" is taken when "docs" is in the list.
bool PortalList::isTaken(const QString& name, const QStringList& taken)
{
    const QString form = NameRules::clashForm(name);
    return std::ranges::any_of(taken, [&](const QString& other) { return NameRules::clashForm(other) == form; });
}

// A name the user gave is never altered to make it fit: if taken, it is an error. Only a name
// derived from the folder is numbered.
std::expected<QString, BrimcoveError> PortalList::freeName(
    const std::optional<QString>& name, const QUrl& folder, const QStringList& foldNames) const
{
    QStringList taken = foldNames;
    for (const Portal& portal : portals)
        taken.append(portal.name);
    if (const auto given = name ? NameRules::sanitised(*name) : std::nullopt) {
        if (isTaken(*given, taken))
            return std::unexpected(BrimcoveError::nameTaken(*given));
        return *given;
    }
    // The fallback covers a folder whose name cleans to nothing, such as one made only of dots.
    const QString base = NameRules::sanitised(lastPathComponent(folder)).value_or(QStringLiteral("Folder"));
    // With "Docs" and "Docs 2" taken, n = 3 returns "Docs 3". The loop ends because the taken
    // names are finite and each n gives a new candidate.
    for (int n = 1;; ++n) {
        const QString candidate = NameRules::candidate(base, n);
        if (!isTaken(candidate, taken))
            return candidate;
    }
}

std::expected<Portal, BrimcoveError> PortalList::add(
    const std::optional<QString>& name, const QUrl& folder, const BrimcovePaths& paths, const QStringList& foldNames)
{
    if (!FileOps::isDirectory(folder))
        return std::unexpected(BrimcoveError::notAFolder(lastPathComponent(folder)));
    const auto identities = ancestry(folder);
    if (!identities)
        return std::unexpected(BrimcoveError::notAFolder(lastPathComponent(folder)));
    // first() is valid here: ancestry appends the folder itself before it can return a list.
    const FolderIdentity own = identities->first();

    // Only the Desktop itself is compared, so a folder inside it may still become a portal.
    if (const auto desktop = ancestry(paths.desktop); desktop && desktop->first() == own)
        return std::unexpected(BrimcoveError::portalNotAllowed());
    // Looking for the root among the folder's own ancestors covers the root and every depth below
    // it in one test.
    if (const auto root = ancestry(paths.foldsRoot()); root && identities->contains(root->first()))
        return std::unexpected(BrimcoveError::portalNotAllowed());
    for (const Portal& portal : portals) {
        // A portal whose folder is gone is passed over; its path may later name another folder.
        if (const auto shown = ancestry(portal.folder); shown && shown->first() == own)
            return std::unexpected(BrimcoveError::portalExists(portal.name));
    }

    const QUuid id = QUuid::createUuid();
    const auto chosen = freeName(name, folder, foldNames);
    if (!chosen)
        return std::unexpected(chosen.error());
    const Portal portal { id, *chosen, folder };
    portals.append(portal);
    return portal;
}

std::expected<void, BrimcoveError> PortalList::rename(
    const QUuid& id, const QString& typed, const QStringList& foldNames)
{
    // The iterator is written through at the end, so nothing in between may add to or remove from
    // the list.
    const auto found = std::ranges::find(portals, id, &Portal::id);
    if (found == portals.end())
        return std::unexpected(BrimcoveError::foldMissing(typed));
    const auto cleaned = NameRules::sanitised(typed);
    if (!cleaned)
        return {};
    // The portal's own name is left out, so that changing "docs" to "Docs" is not refused as a
    // clash with itself.
    QStringList taken = foldNames;
    for (const Portal& portal : portals)
        if (portal.id != id)
            taken.append(portal.name);
    if (isTaken(*cleaned, taken))
        return std::unexpected(BrimcoveError::nameTaken(*cleaned));
    found->name = *cleaned;
    return {};
}

void PortalList::remove(const QUuid& id)
{
    portals.removeIf([&](const Portal& portal) { return portal.id == id; });
}

Json PortalList::toJson() const
{
    Json list = Json::array();
    for (const Portal& portal : portals)
        list.push_back(portal.toJson());
    Json json = Json::object();
    json["portals"] = list;
    return json;
}

Decoded<PortalList> PortalList::fromJson(const Json& json)
{
    const auto member = JsonDecoding::member(json, "portals");
    if (!member)
        return std::unexpected(member.error());
    if (!(*member)->is_array())
        return std::unexpected(JsonDecoding::wrongType("portals", "an array"));
    PortalList list;
    // The decoded member is a pointer into the document, hence the double dereference; array order
    // becomes list order.
    for (const Json& item : **member) {
        const auto portal = Portal::fromJson(item);
        if (!portal)
            return std::unexpected(portal.error());
        list.portals.append(*portal);
    }
    return list;
}
