#pragma once

#include "App/TypeDescriptions.h"
#include "Folds/FoldItem.h"

#include <QList>
#include <QString>
#include <QUrl>

// Reads what a fold shows of each entry: its name, the description of its type and its content
// modification date. Nothing is cached between reads, so every refresh sees the disk as it is.
class FoldItemReader
{
public:
    // The entries of `folder`, which all lie directly in it, in the given order. The type comes from the name alone
    // (never from the contents: opening a fifo would block and reading refreshes access times); a folder is described
    // as a folder. An entry that cannot be examined has an empty kind and no date.
    QList<FoldItem> read(const QUrl& folder, const QList<QUrl>& entries);

private:
    TypeDescriptions m_types;
};
