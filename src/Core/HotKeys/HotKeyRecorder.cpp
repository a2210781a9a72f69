/*
 * Runs one recording from start until a combination is accepted or Escape ends it. A refused
 * combination leaves the recording open for another try.
 */
#include "HotKeys/HotKeyRecorder.h"

void HotKeyRecorder::start(HotKeyRole role)
{
    stop();
    note.reset();
    recording = role;
}

HotKeyRecorder::Response HotKeyRecorder::keyDown(const HotKeyCombo& combo, const HotKeyRules::ComboOf& comboOf)
{
    if (!recording)
        return {};
    const bool commandOrControl = (combo.modifiers & (HotKeyCombo::command | HotKeyCombo::control)) != 0;
    if (combo.keyCode == tabKey && !commandOrControl)
        return {}; // Tab and Shift-Tab keep moving the keyboard focus
    // Copied out because stop() empties the optional, while the response still has to name the
    // role.
    const HotKeyRole role = *recording;
    if (combo.keyCode == escapeKey) {
        stop();
        return { Reaction::cancel, {}, role };
    }
    if (auto reason = HotKeyRules::rejection(combo, role, comboOf)) {
        note = std::move(reason);
        return { Reaction::refuse, {}, role };
    }
    stop();
    return { Reaction::accept, combo, role };
}
