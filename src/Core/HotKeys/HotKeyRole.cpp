/*
 * Maps hot-key numbers to roles and gives each role its wording for messages.
 */
#include "HotKeys/HotKeyRole.h"

namespace HotKeyRoles
{

std::optional<HotKeyRole> fromNumber(std::uint32_t number)
{
    // Zero must be refused before the subtraction, which would wrap around as unsigned. Number 4
    // reads all[3], newFold, so the array must stay in number order without gaps.
    if (number < 1 || number > all.size())
        return std::nullopt;
    return all[number - 1];
}

QString words(HotKeyRole role)
{
    switch (role) {
    case HotKeyRole::hideIcons:
        return QStringLiteral("hiding or showing icons");
    case HotKeyRole::raiseFolds:
        return QStringLiteral("bringing folds forward");
    case HotKeyRole::hideWidgets:
        return QStringLiteral("hiding or showing widgets");
    case HotKeyRole::newFold:
        return QStringLiteral("making a new fold");
    case HotKeyRole::expandFolds:
        return QStringLiteral("expanding or collapsing folds");
    case HotKeyRole::hideFolds:
        return QStringLiteral("hiding or showing folds");
    case HotKeyRole::alignFolds:
        return QStringLiteral("aligning folds");
    }
    // Reached only by a value cast from outside the enumerators.
    return {};
}

} // namespace HotKeyRoles
