#pragma once

// Where the fold panels stand and whether they show, as the panels apply it.
struct FoldPresentation {
    bool raised = false;
    bool visible = true;

    bool operator==(const FoldPresentation&) const = default;

    // Raised folds are always visible, whoever hid them.
    static constexpr FoldPresentation of(bool foldsRaised, bool foldsHidden, bool foldsHiddenByTrigger)
    {
        return { foldsRaised, foldsRaised || !(foldsHidden || foldsHiddenByTrigger) };
    }
};
