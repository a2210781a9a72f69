#pragma once

#include "App/TypeDescriptions.h"
#include "Folds/FoldItem.h"
#include "Folds/FoldStore.h"

#include <QList>
#include <QUrl>

#include <span>

// Reads what a fold shows of each entry: its name, the description of its type and its content
// modification date. Every reading examines every entry again, so every refresh sees the disk as
// it is; only what a name alone decides (its URL) is taken from the folder's previous reading.
class FoldItemReader
{
public:
    // The entries `listed` in the folder open as `directory`, whose URL is `folder`, in the listed
    // order. The type comes from the name alone (never from the contents: opening a fifo would
    // block and reading refreshes access times); a folder is described as a folder. An entry that
    // cannot be examined has an empty kind and no date. `before`: the items the folder's previous
    // reading made of the names that decode, in their order.
    QList<FoldItem> read(
        int directory, const QUrl& folder, const FoldStore::Listed& listed, std::span<const FoldItem> before = {});

private:
    // `bytes`: the name as the file system spells it.
    FoldItem examined(int directory, QUrl url, QString name, const char* bytes);

    TypeDescriptions m_types;
};
