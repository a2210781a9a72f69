/*
 * Builds a snapshot of the privacy section from the stored settings, asking the caller's lookup
 * for each listed application's name and icon.
 */
#include "Settings/PrivacyRows.h"

#include "Base/Words.h"

PrivacyRows PrivacyRows::of(
    bool blur, bool enabled, const QStringList& apps, const std::optional<QString>& note, const Lookup& lookup)
{
    PrivacyRows rows;
    rows.blur = blur;
    rows.enabled = enabled;
    // While privacy is off the lookup is not called, and both the list and the note stay empty.
    if (!enabled)
        return rows;
    for (const QString& id : apps) {
        // The identifier stands in as the name, so the remove label still names the row when the
        // lookup finds nothing.
        PrivacyRow row { id, id, std::nullopt, {} };
        if (const std::optional<InstalledApp> app = lookup(id)) {
            row.name = app->name;
            row.icon = app->icon;
        }
        row.removeName = QStringLiteral("Remove ") + row.name;
        rows.apps.append(row);
    }
    rows.note = note;
    return rows;
}

QString PrivacyRows::focusText()
{
    return Words::focusAdvice;
}

QString PrivacyRows::shortcutsText()
{
    return Words::actionsAdvice;
}
