#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Builds file trees for tests below one root folder. A description holds one entry a line:
//   "Folder/"            a folder (parents are made as needed)
//   "a.txt"              an empty file
//   "a.txt = hello"      a file with these contents
//   "link -> target"     a symbolic link (the target is stored as written)
//   "copy => a.txt"      a hard link to an existing entry
// Blank lines are skipped and surrounding white space is trimmed.
class TreeBuilder
{
public:
    explicit TreeBuilder(QString root)
        : m_root(std::move(root))
    {
    }

    const TreeBuilder& build(const QString& description) const;

    const TreeBuilder& folder(const QString& relative) const;
    const TreeBuilder& file(const QString& relative, const QByteArray& contents = {}) const;
    const TreeBuilder& symlink(const QString& relative, const QString& target) const;
    const TreeBuilder& hardlink(const QString& relative, const QString& existing) const;
    // Sets the access and modification times of an entry, without following a final link.
    const TreeBuilder& times(const QString& relative, const QDateTime& modified, const QDateTime& accessed = {}) const;
    const TreeBuilder& xattr(const QString& relative, const QByteArray& name, const QByteArray& value) const;

    // Raw bytes as a name, for names that are not valid UTF-8.
    const TreeBuilder& rawFile(const QByteArray& name) const;

    QString path(const QString& relative) const { return m_root + QLatin1Char('/') + relative; }

private:
    QString m_root;
};
