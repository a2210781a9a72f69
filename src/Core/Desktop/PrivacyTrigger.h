#pragma once

#include <set>

// Hides the desktop while a listed application is frontmost or a Focus asks for it, and shows
// it again when the last such source ends, unless the user took over meanwhile.
struct PrivacyTrigger {
    enum class Source { app, focus };
    enum class Action { hide, show, unchanged };

    // The trigger hid the icons and the folds and has not shown them again.
    bool hidByTrigger = false;
    std::set<Source> active;

    bool operator==(const PrivacyTrigger&) const = default;

    // Records whether `source` is active now; `iconsHidden` is whether the icons read hidden.
    Action set(Source source, bool isActive, bool iconsHidden);
    // The user hid or showed the icons: what the trigger hid is the user's now, and it will
    // not show it again.
    void userTookOver() { hidByTrigger = false; }
};
