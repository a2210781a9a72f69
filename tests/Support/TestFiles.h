#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// A well-formed PNG header announcing a picture of width x height (RGBA, 8 bits a channel), with
// no valid pixels behind it.
QByteArray pngHeader(quint32 width, quint32 height);

// A file written under a name given as bytes, which need not be UTF-8, and removed again when
// this goes: the toolkit's own removal of a folder cannot name it.
class ByteNamedFile
{
public:
    ByteNamedFile(const QString& folder, const QByteArray& name, const QByteArray& contents);
    ~ByteNamedFile();
    ByteNamedFile(const ByteNamedFile&) = delete;
    ByteNamedFile& operator=(const ByteNamedFile&) = delete;

    bool written() const { return m_written; }
    // Its file URL, the bytes of its name kept.
    QUrl url() const;

private:
    QByteArray m_path;
    bool m_written = false;
};
