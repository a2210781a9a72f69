#include "Folds/HiddenList.h"

#include "Base/BoundedRead.h"

#include <fcntl.h>
#include <unistd.h>

namespace HiddenList
{

QSet<QByteArray> read(int directory)
{
    QSet<QByteArray> names;
    // A fifo or a huge file named .hidden must not stall or flood us.
    const auto contents = BoundedRead::rawAt(directory, ".hidden", 1 << 20);
    if (!contents)
        return names;
    for (const QByteArray& line : contents->split('\n'))
        if (!line.isEmpty())
            names.insert(line);
    return names;
}

QSet<QByteArray> read(const QByteArray& folderPath)
{
    const int directory = ::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0)
        return {};
    QSet<QByteArray> names = read(directory);
    ::close(directory);
    return names;
}

} // namespace HiddenList
