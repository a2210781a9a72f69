#pragma once

#include <QByteArray>
#include <QSet>

// The names a folder's ".hidden" file lists, one a line, which file managers hide like names
// starting with ".".
namespace HiddenList
{

// The listed names of the folder open as `directory`; empty when there is no such file.
QSet<QByteArray> read(int directory);
// The same for a folder given by its encoded path.
QSet<QByteArray> read(const QByteArray& folderPath);

} // namespace HiddenList
