#pragma once

#include "Folds/PortalState.h"

#include <QString>

#include <optional>

// What the content area of an expanded fold panel shows, the first that applies winning.
enum class FoldContent {
    denied, // a portal the application may not read
    misplaced, // an unavailable portal whose folder became part of the Desktop
    missing, // an unavailable portal
    unreadable, // a folder whose listing failed
    browser, // the items
    empty, // the empty-folder text
};

// What the choice reads of the model for one fold identifier.
struct FoldContentInputs {
    std::optional<PortalState::Kind> portalState; // absent for a plain fold
    bool misplaced = false;
    bool hasProblem = false;
    qsizetype itemCount = 0;
};

FoldContent chooseFoldContent(const FoldContentInputs& inputs);
