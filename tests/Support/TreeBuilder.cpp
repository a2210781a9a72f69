/*
 * Turns a text description, or single calls, into real files, folders, links, times and extended
 * attributes below one root. build() reads its lines in order and hands each to the matching
 * method; the ones that create an entry at a relative path make its parent folders first. The
 * methods return the builder so that calls can be chained. Their checks are non-fatal
 * expectations, so building goes on after one fails.
 */
#include "Support/TreeBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{

void makeParent(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
}

// Splits milliseconds into whole seconds and nanoseconds: 1500 ms gives 1 s and 500000000 ns.
timespec toTimespec(const QDateTime& time)
{
    const qint64 ms = time.toMSecsSinceEpoch();
    return { static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000) };
}

} // namespace

const TreeBuilder& TreeBuilder::build(const QString& description) const
{
    for (QString line : description.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        // The separators are tried in this order, so a line holding both " -> " and " = " becomes
        // a link. An index above 0 demands a name in front. In "a.txt = hello" the separator is at
        // 5 and the contents start at 8.
        if (const qsizetype arrow = line.indexOf(QStringLiteral(" -> ")); arrow > 0)
            symlink(line.left(arrow).trimmed(), line.mid(arrow + 4).trimmed());
        else if (const qsizetype hard = line.indexOf(QStringLiteral(" => ")); hard > 0)
            hardlink(line.left(hard).trimmed(), line.mid(hard + 4).trimmed());
        else if (const qsizetype equals = line.indexOf(QStringLiteral(" = ")); equals > 0)
            file(line.left(equals).trimmed(), line.mid(equals + 3).toUtf8());
        else if (line.endsWith(QLatin1Char('/')))
            folder(line.chopped(1));
        else
            file(line);
    }
    return *this;
}

const TreeBuilder& TreeBuilder::folder(const QString& relative) const
{
    EXPECT_TRUE(QDir().mkpath(path(relative))) << relative.toStdString();
    return *this;
}

const TreeBuilder& TreeBuilder::file(const QString& relative, const QByteArray& contents) const
{
    makeParent(path(relative));
    QFile f(path(relative));
    // Opening truncates, so a second call for the same path replaces the contents.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << relative.toStdString();
    f.write(contents);
    return *this;
}

const TreeBuilder& TreeBuilder::symlink(const QString& relative, const QString& target) const
{
    // The target is not joined to the root: a relative one counts from the link's own folder, and
    // it may name nothing.
    makeParent(path(relative));
    EXPECT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path(relative)).constData()), 0)
        << relative.toStdString();
    return *this;
}

const TreeBuilder& TreeBuilder::hardlink(const QString& relative, const QString& existing) const
{
    // link() needs the existing entry in place, so in a description that entry's line must come
    // before this one.
    makeParent(path(relative));
    EXPECT_EQ(::link(QFile::encodeName(path(existing)).constData(), QFile::encodeName(path(relative)).constData()), 0)
        << relative.toStdString();
    return *this;
}

const TreeBuilder& TreeBuilder::times(
    const QString& relative, const QDateTime& modified, const QDateTime& accessed) const
{
    // utimensat() takes the access time first, then the modification time. Without a valid access
    // time both become the modification time.
    const timespec stamps[2] = { toTimespec(accessed.isValid() ? accessed : modified), toTimespec(modified) };
    EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path(relative)).constData(), stamps, AT_SYMLINK_NOFOLLOW), 0)
        << relative.toStdString();
    return *this;
}

const TreeBuilder& TreeBuilder::xattr(const QString& relative, const QByteArray& name, const QByteArray& value) const
{
    // The flags value 0 creates the attribute or replaces it, and a final symbolic link is itself
    // the entry changed.
    EXPECT_EQ(::lsetxattr(QFile::encodeName(path(relative)).constData(), name.constData(), value.constData(),
                  static_cast<size_t>(value.size()), 0),
        0)
        << relative.toStdString();
    return *this;
}

const TreeBuilder& TreeBuilder::rawFile(const QByteArray& name) const
{
    // The path is joined as bytes because a QString could not carry an invalid name unchanged. No
    // parent is made here, so the root must already exist.
    const QByteArray full = QFile::encodeName(m_root) + '/' + name;
    const int fd = ::open(full.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    if (fd >= 0)
        ::close(fd);
    return *this;
}
