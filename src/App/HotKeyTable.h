#pragma once

#include "HotKeys/HotKeyCombo.h"
#include "HotKeys/HotKeyRole.h"

#include <array>

class AppModel;

// One global hot key: its role, the setting that stores its combination, the combination it has
// until the user records another, and what a press of it does.
struct HotKeyBinding {
    HotKeyRole role;
    const char* settingsKey;
    HotKeyCombo standard;
    void (*run)(AppModel& model);
};

namespace HotKeyTable
{

// Every role's binding, in the order of HotKeyRoles::all.
extern const std::array<HotKeyBinding, HotKeyRoles::all.size()> bindings;

const HotKeyBinding& of(HotKeyRole role);

} // namespace HotKeyTable
