/*
 * Defines the one table that ties each hot-key role to its settings key, standard combination and
 * model action, and finds a role's row in it.
 */
#include "App/HotKeyTable.h"

#include "App/AppModel.h"

#include <algorithm>

namespace
{

// Control-Command and the letter's virtual key code on the ANSI layout.
constexpr HotKeyCombo controlCommand(std::uint32_t keyCode)
{
    return { keyCode, HotKeyCombo::control | HotKeyCombo::command };
}

} // namespace

namespace HotKeyTable
{

// The size follows HotKeyRoles::all, but a missing row would still compile and leave a last
// element with a null run pointer, so a new role needs its row here. The lambdas must capture
// nothing, since run is a plain function pointer.
const std::array<HotKeyBinding, HotKeyRoles::all.size()> bindings { {
    { HotKeyRole::hideIcons, "hotKey", controlCommand(4), [](AppModel& model) { model.toggleIcons(); } },
    { HotKeyRole::raiseFolds, "raiseHotKey", controlCommand(5), [](AppModel& model) { model.toggleRaised(); } },
    { HotKeyRole::hideWidgets, "widgetsHotKey", controlCommand(13), [](AppModel& model) { model.toggleWidgets(); } },
    { HotKeyRole::newFold, "newFoldHotKey", controlCommand(45), [](AppModel& model) { model.newFold(); } },
    { HotKeyRole::expandFolds, "expandHotKey", controlCommand(14),
        [](AppModel& model) { model.toggleAllCollapsed(); } },
    { HotKeyRole::hideFolds, "hideFoldsHotKey", controlCommand(38),
        [](AppModel& model) { model.toggleFoldsHidden(); } },
    { HotKeyRole::alignFolds, "alignHotKey", controlCommand(0), [](AppModel& model) { model.alignFolds(); } },
} };

// The search result is dereferenced without a test for the end, so the role must have a row in the
// table.
const HotKeyBinding& of(HotKeyRole role)
{
    return *std::ranges::find(bindings, role, &HotKeyBinding::role);
}

} // namespace HotKeyTable
