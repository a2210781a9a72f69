#pragma once

#include "HotKeys/HotKeyCombo.h"
#include "HotKeys/HotKeyRole.h"

#include <QString>

#include <functional>
#include <optional>

// Which combinations a role may take, and the texts of registrations that did not take effect.
// A status is the registration's result: 0 took effect, anything else did not (the X11 error
// code, such as 10 when another program holds the key).
namespace HotKeyRules
{

// The stored combination of each role.
using ComboOf = std::function<HotKeyCombo(HotKeyRole)>;

// Why `combo` may not become the shortcut of `role`, or none: it lacks Command and Control,
// or another role (the first in role order) has it already.
std::optional<QString> rejection(const HotKeyCombo& combo, HotKeyRole role, const ComboOf& comboOf);

// The role whose shortcut `typed` is (the first in role order), or none.
std::optional<HotKeyRole> roleOf(const HotKeyCombo& typed, const ComboOf& comboOf);

// Whether changing `role` to `combo` goes as far as registering it: not refused and not the
// role's current combination.
bool shouldRegister(const HotKeyCombo& combo, HotKeyRole role, const ComboOf& comboOf);

// "<combo> could not be registered (error <status>). Another app may be using it."
QString registrationFailure(const HotKeyCombo& combo, int status);
// The error of a role whose stored combination did not register at start.
QString startFailure(const HotKeyCombo& combo, int status);
// The error of a change to `combo` that did not register; `previousStatus` is the result of
// registering the `previous` combination again.
QString changeFailure(const HotKeyCombo& combo, int status, const HotKeyCombo& previous, int previousStatus);

} // namespace HotKeyRules
