/*
 * Turns one recorder state and a few flags into the rows that the desktop and folds sections show.
 * Both sections pass pairs of label and role through the same helper, which builds each row from
 * the shared state and keeps the order of the pairs. Nothing is kept between calls, so a change of
 * state shows only once the rows are built again.
 */
#include "Settings/ShortcutRows.h"

#include "Base/Words.h"

#include <utility>

namespace
{

QList<RecorderRow> recordersOf(const QList<std::pair<QString, HotKeyRole>>& rows, const RecorderState& state)
{
    QList<RecorderRow> made;
    for (const auto& [label, role] : rows)
        made.append(RecorderRow::of(label, role, state));
    return made;
}

} // namespace

RecorderRow RecorderRow::of(const QString& label, HotKeyRole role, const RecorderState& state)
{
    RecorderRow row;
    row.label = label;
    row.role = role;
    // An empty optional equals no role, so while nothing is being recorded every row takes the
    // button branch below.
    row.recording = state.recording == role;
    // A role missing from the map yields an empty string and adds no entry.
    const QString combo = state.combos.value(role);
    if (row.recording) {
        row.buttonTitle = cancel;
        row.buttonName = QStringLiteral("Cancel recording ") + label;
        row.command = RecorderCommand::stop;
        row.note = state.note;
    } else {
        row.buttonTitle = combo;
        row.buttonName = label + QStringLiteral(", ") + combo + QStringLiteral(". Change");
        row.command = RecorderCommand::start;
    }
    // Looked up outside the branch above: a registration failure stays on the row whether or not
    // it is recording, unlike the note.
    if (const auto error = state.errors.constFind(role); error != state.errors.cend())
        row.error = *error;
    return row;
}

AccessibilityRows AccessibilityRows::of(bool trusted)
{
    if (trusted)
        return { true, QStringLiteral("Granted"), QStringLiteral("checkmark.circle.fill") };
    return { false, QStringLiteral("Not Granted"), QStringLiteral("exclamationmark.triangle") };
}

bool AccessibilityRows::polls(bool settingsOpen, bool doubleClickEnabled, bool trusted)
{
    // Turns false once access is granted, so a caller that asks again after each reading stops
    // polling by itself.
    return settingsOpen && doubleClickEnabled && !trusted;
}

DesktopRows DesktopRows::of(const RecorderState& state, bool hideWidgets, bool doubleClick, bool trusted)
{
    DesktopRows rows;
    rows.recorders = recordersOf({ { QStringLiteral("Hide or show icons shortcut"), HotKeyRole::hideIcons },
                                     { QStringLiteral("Hide or show widgets shortcut"), HotKeyRole::hideWidgets } },
        state);
    rows.hideWidgets = hideWidgets;
    rows.doubleClick = doubleClick;
    // With the double-click off, access stays empty whatever the permission is.
    if (doubleClick)
        rows.access = AccessibilityRows::of(trusted);
    return rows;
}

FoldsRows FoldsRows::of(const RecorderState& state)
{
    return { recordersOf({ { QStringLiteral("Bring folds forward shortcut"), HotKeyRole::raiseFolds },
                             { QStringLiteral("Hide or show folds shortcut"), HotKeyRole::hideFolds },
                             { QStringLiteral("New fold shortcut"), HotKeyRole::newFold },
                             { QStringLiteral("Expand or collapse all shortcut"), HotKeyRole::expandFolds },
                             { QStringLiteral("Align folds shortcut"), HotKeyRole::alignFolds } },
        state) };
}

QString FoldsRows::createCaption()
{
    return QStringLiteral("Create either from ") + Words::statusIcon + QStringLiteral(": New Fold or New Portal….");
}
