/*
 * Works on path text alone and never asks the disk. Unicode NFC is what lets a name reported in
 * decomposed form match the same name listed composed, yet relevant() hands back the reported
 * spelling.
 */
#include "Tidy/WatchEvents.h"

namespace WatchEvents
{

QString canonical(const QString& path)
{
    return path.normalized(QString::NormalizationForm_C);
}

QString parentOf(QString path)
{
    // The size test keeps "/" whole, so the root is its own parent; "/a/b/" loses its last slash
    // first and gives "/a".
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    if (slash == 0)
        return QStringLiteral("/");
    return path.left(slash);
}

QStringList relevant(const QStringList& reported, const QSet<QString>& listedFolders)
{
    QSet<QString> listed;
    listed.reserve(listedFolders.size());
    for (const QString& folder : listedFolders)
        listed.insert(canonical(folder));
    QStringList kept;
    for (const QString& path : reported) {
        const QString form = canonical(path);
        if (listed.contains(parentOf(form)) || listed.contains(form))
            kept.append(path);
    }
    return kept;
}

QSet<QString> changedFolders(const QStringList& relevant)
{
    QSet<QString> folders;
    for (const QString& path : relevant) {
        const QString form = canonical(path);
        folders.insert(parentOf(form));
        folders.insert(form);
    }
    return folders;
}

} // namespace WatchEvents
