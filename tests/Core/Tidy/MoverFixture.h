#pragma once

#include "Base/FileOps.h"
#include "Base/FileUrls.h"
#include "Support/TempHome.h"
#include "Support/TreeBuilder.h"
#include "Tidy/FileMover.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <ostream>

#include <sys/stat.h>

// Readable failure messages for the values these tests compare.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QUrl& url, std::ostream* out)
{
    *out << url.toString().toStdString();
}
inline void PrintTo(const MoveReport::Moved& moved, std::ostream* out)
{
    *out << "{" << moved.from.toString().toStdString() << " -> " << moved.to.toString().toStdString() << "}";
}
inline void PrintTo(const MoveReport::Skipped& skipped, std::ostream* out)
{
    *out << "{" << skipped.url.toString().toStdString() << ": " << skipped.reason.toStdString() << "}";
}

// A Desktop with a fold root, the support folder, and a mover over them.
class MoverTest : public TempHome
{
protected:
    QString support() const { return dataHome() + QStringLiteral("/Brimcove"); }
    QString journalPath() const { return support() + QStringLiteral("/journal.json"); }
    QString fold(const QString& name) const { return desktop() + QStringLiteral("/Brimcove/") + name; }
    BrimcovePaths paths() const { return { url(desktop()), url(support()) }; }
    MoveJournal journal() const { return { url(journalPath()) }; }
    TreeBuilder desk() const { return TreeBuilder(desktop()); }
    QUrl onDesk(const QString& name) const { return url(desktop() + QLatin1Char('/') + name); }
    QUrl inFold(const QString& foldName, const QString& name) const
    {
        return url(fold(foldName) + QLatin1Char('/') + name);
    }

    // Plain files that do not start with a dot, as the planner's test does in short.
    static bool movable(const QUrl& item)
    {
        const auto status = FileOps::info(item);
        return status && S_ISREG(status->st_mode) && !FileUrls::lastComponent(item).startsWith(QLatin1Char('.'));
    }

    FileMover mover(FileOps::RenameFunction rename = FileOps::exclusiveRename) const
    {
        return { paths(), journal(), std::move(rename), &MoverTest::movable };
    }

    PlannedMove planned(const QString& name, const QString& foldName, const QString& as = {}) const
    {
        return { onDesk(name), inFold(foldName, as.isEmpty() ? name : as), foldName };
    }

    static QByteArray contents(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    static bool exists(const QString& path) { return FileOps::info(QUrl::fromLocalFile(path)).has_value(); }

    // Replaces the support folder by a plain file, so no journal write can succeed.
    void breakSupport() const
    {
        QDir(support()).removeRecursively();
        QFile file(support());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
};
