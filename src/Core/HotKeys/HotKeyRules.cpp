/*
 * Decides whether a combination may serve a role, finds the role of a typed one, and words the
 * registration errors. The stored combinations are read through the caller's function on each
 * call, so nothing is cached here and a change counts at once.
 */
#include "HotKeys/HotKeyRules.h"

#include "Base/Words.h"

namespace HotKeyRules
{

namespace
{

    // Command, Shift, Option and Control: other bits never tell two shortcuts apart.
    constexpr std::uint32_t modifierMask
        = HotKeyCombo::command | HotKeyCombo::shift | HotKeyCombo::option | HotKeyCombo::control;

    bool sameShortcut(const HotKeyCombo& a, const HotKeyCombo& b)
    {
        // The mask is 0x1B00, so modifiers 0x1100 and 0x1500 with the same key count as one
        // shortcut.
        return a.keyCode == b.keyCode && (a.modifiers & modifierMask) == (b.modifiers & modifierMask);
    }

} // namespace

std::optional<QString> rejection(const HotKeyCombo& combo, HotKeyRole role, const ComboOf& comboOf)
{
    if ((combo.modifiers & (HotKeyCombo::command | HotKeyCombo::control)) == 0)
        return QStringLiteral("A shortcut needs ") + Words::ctrl + QStringLiteral(" or ") + Words::super
            + QStringLiteral(", so that it never takes over ordinary typing.");
    for (const HotKeyRole other : HotKeyRoles::all) {
        // The role itself is skipped, so typing its current shortcut again is not reported as a
        // clash.
        if (other != role && sameShortcut(comboOf(other), combo))
            return combo.displayString() + QStringLiteral(" is already the shortcut for ") + HotKeyRoles::words(other)
                + QStringLiteral(". Choose a different one.");
    }
    return std::nullopt;
}

std::optional<HotKeyRole> roleOf(const HotKeyCombo& typed, const ComboOf& comboOf)
{
    for (const HotKeyRole role : HotKeyRoles::all)
        if (sameShortcut(comboOf(role), typed))
            return role;
    return std::nullopt;
}

bool shouldRegister(const HotKeyCombo& combo, HotKeyRole role, const ComboOf& comboOf)
{
    // This comparison is exact, unlike sameShortcut: a combination that differs from the current
    // one only in an unknown modifier bit still goes on to registration.
    return !rejection(combo, role, comboOf) && combo != comboOf(role);
}

QString registrationFailure(const HotKeyCombo& combo, int status)
{
    return combo.displayString() + QStringLiteral(" could not be registered (error ") + QString::number(status)
        + QStringLiteral("). Another app may be using it.");
}

QString startFailure(const HotKeyCombo& combo, int status)
{
    return registrationFailure(combo, status) + QStringLiteral(" Record a different shortcut.");
}

QString changeFailure(const HotKeyCombo& combo, int status, const HotKeyCombo& previous, int previousStatus)
{
    // A failure here means that both the new and the previous combination failed, so the role has
    // no working key.
    if (previousStatus != 0)
        return registrationFailure(combo, status) + QStringLiteral(" No shortcut is active; record a different one.");
    return registrationFailure(combo, status) + QLatin1Char(' ') + previous.displayString()
        + QStringLiteral(" is still the shortcut.");
}

} // namespace HotKeyRules
