/*
 * Builds a list of installed applications from desktop files and matches windows against it.
 * scan() walks the folders in order of precedence and keeps one entry per ID; find() and
 * identify() then search that list in memory without touching the disk. identify() goes from the
 * most explicit hint to the weakest and may return an ID that find() does not know.
 */
#include "Services/DesktopAppIndex.h"
#include "Services/DesktopEntry.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace
{

const QString mainGroup = QStringLiteral("Desktop Entry");
const QString suffix = QStringLiteral(".desktop");

QString withoutSuffix(QString name)
{
    if (name.endsWith(suffix))
        name.chop(suffix.size());
    return name;
}

} // namespace

QStringList DesktopAppIndex::applicationFolders()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    QStringList folders { dataHome + QStringLiteral("/applications") };
    for (const QString& dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders += dir + QStringLiteral("/applications");
    return folders;
}

DesktopAppIndex DesktopAppIndex::scan(const QStringList& folders, const QString& locale)
{
    DesktopAppIndex index;
    QSet<QString> seen;
    for (const QString& folder : folders) {
        const QDir root(folder);
        QDirIterator it(folder, { QStringLiteral("*.desktop") }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Subfolders become part of the ID: "tools/editor.desktop" below the folder gives
            // "tools-editor".
            const QString id = withoutSuffix(root.relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('-')));
            if (seen.contains(id))
                continue;
            // Marked before the entry is read, so one that is hidden, unreadable or not an
            // application still blocks the same ID in later folders.
            seen.insert(id);
            // Installed entries are often links into a package's own folder.
            const std::optional<DesktopEntry> entry = DesktopEntry::read(path, BoundedRead::Links::follow);
            if (!entry || entry->boolean(mainGroup, QStringLiteral("Hidden")) == true
                || entry->string(mainGroup, QStringLiteral("Type")) != QStringLiteral("Application"))
                continue;
            index.m_apps += { id, entry->localeString(mainGroup, QStringLiteral("Name"), locale).value_or(id),
                entry->string(mainGroup, QStringLiteral("StartupWMClass")).value_or(QString()), path,
                entry->localeString(mainGroup, QStringLiteral("Icon"), locale).value_or(QString()),
                entry->boolean(mainGroup, QStringLiteral("NoDisplay")) == true };
        }
    }
    return index;
}

// The pointer refers into this index's own list, so it must not be kept longer than the index.
const DesktopApp* DesktopAppIndex::find(const QString& id) const
{
    const auto app = std::ranges::find(m_apps, id, &DesktopApp::id);
    return app == m_apps.cend() ? nullptr : &*app;
}

std::optional<QString> DesktopAppIndex::identify(const WindowHints& hints) const
{
    if (!hints.gtkApplicationId.isEmpty())
        return withoutSuffix(hints.gtkApplicationId);
    if (!hints.kdeDesktopFile.isEmpty())
        return withoutSuffix(QFileInfo(hints.kdeDesktopFile).fileName());
    // The class is tried on all applications before the instance, and both are tried as
    // StartupWMClass before any ID is compared, so a declared match beats a similar name.
    for (const QString& name : { hints.wmClass, hints.wmInstance }) {
        if (name.isEmpty())
            continue;
        for (const DesktopApp& app : m_apps)
            if (app.startupWMClass == name)
                return app.id;
    }
    for (const QString& name : { hints.wmClass, hints.wmInstance }) {
        if (name.isEmpty())
            continue;
        // Returns the installed spelling: the class "Editor" finds the application "editor" and
        // gives "editor".
        for (const DesktopApp& app : m_apps)
            if (app.id.compare(name, Qt::CaseInsensitive) == 0)
                return app.id;
    }
    // No installed application matched, but the raw class still lets windows of the same program
    // be grouped. Only a window with all four hints empty gets no answer.
    if (!hints.wmClass.isEmpty())
        return hints.wmClass;
    if (!hints.wmInstance.isEmpty())
        return hints.wmInstance;
    return std::nullopt;
}
