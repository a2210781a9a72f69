#pragma once

#include "HotKeys/HotKeyCombo.h"
#include "HotKeys/HotKeyRole.h"
#include "HotKeys/HotKeyRules.h"

#include <QString>

#include <optional>

// Records a new combination for one role from the keys typed while recording. The model keeps
// one, mirrors `recording` and `note` into its observable state and feeds it every key press
// of its own windows; the key filter only passes the combination in.
struct HotKeyRecorder {
    enum class Reaction {
        passThrough, // not recording, or Tab/Shift-Tab: the key goes on to the window
        cancel, // Escape: recording ended without a change; the key is swallowed
        refuse, // `note` says why; recording goes on; the key is swallowed
        accept, // recording ended: set the role's combination; the key is swallowed
    };
    struct Response {
        Reaction reaction = Reaction::passThrough;
        HotKeyCombo combo; // the combination to set, for `accept`
        HotKeyRole role = HotKeyRole::hideIcons; // the role being recorded, unless passed through
        bool operator==(const Response&) const = default;
    };

    static constexpr std::uint32_t tabKey = 48;
    static constexpr std::uint32_t escapeKey = 53;

    std::optional<HotKeyRole> recording;
    // Why the last combination typed was refused; kept until the next start.
    std::optional<QString> note;

    bool operator==(const HotKeyRecorder&) const = default;

    // Starts recording for `role`, ending any recording in progress, and clears the note.
    void start(HotKeyRole role);
    // Ends recording; the note stays.
    void stop() { recording.reset(); }
    // One key press, as the combination it makes.
    Response keyDown(const HotKeyCombo& combo, const HotKeyRules::ComboOf& comboOf);
};
