#pragma once

#include "FoldView/FoldMenus.h"

#include <QIcon>
#include <QList>

#include <functional>

class QMenu;

// Draws menu entries into a QMenu: titled sections as headings, choices as submenus with one
// checked entry. Titles are shown as written: an "&" in a name is doubled so it shows.
struct FoldMenuBuilder {
    std::function<void(const FoldMenus::Command&)> run;
    // The icon beside a Color entry; none when unset.
    std::function<QIcon(FoldTint)> swatch;

    void fill(QMenu& menu, const QList<FoldMenus::Entry>& entries) const;
};
