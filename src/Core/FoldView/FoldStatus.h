#pragma once

#include "Folds/FoldViewOptions.h"
#include "Folds/PortalState.h"

#include <QString>

#include <optional>

// What the status line under a fold's name reads, the first rule that applies winning.
struct FoldStatusInputs {
    std::optional<QString> flash {};
    bool refusingDrop = false;
    std::optional<PortalState::Kind> portalState {}; // absent for a plain fold
    bool foldsRaised = false;
    bool isKey = false; // the panel is the active window
    qsizetype itemCount = 0; // all of the fold's items
    QString search {}; // the search text as typed
    qsizetype arrangedCount = 0; // the items the search lets through
    bool isPortal = false;
    FoldSort sort = FoldSort::name;
};

QString foldStatus(const FoldStatusInputs& inputs);

// "1 item", else the count and " items".
QString itemCountText(qsizetype count);
