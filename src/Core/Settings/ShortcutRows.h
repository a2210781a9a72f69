#pragma once

#include "HotKeys/HotKeyRole.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// What every shortcut recorder reads: the role being recorded, why the last key typed was
// refused, each role's registration failure, and each role's combination as shown.
struct RecorderState {
    std::optional<HotKeyRole> recording;
    std::optional<QString> note;
    QMap<HotKeyRole, QString> errors;
    QMap<HotKeyRole, QString> combos;
};

// What a recorder's button does, decided by the state it was drawn in.
enum class RecorderCommand { start, stop };

// One shortcut recorder as it shows now: its label, then "Press Shortcut…" and "Cancel" while
// it records, else a button with its combination; below, the refusal note while recording and
// the role's registration failure.
struct RecorderRow {
    QString label;
    HotKeyRole role = HotKeyRole::hideIcons;
    bool recording = false;
    QString buttonTitle;
    QString buttonName; // the button's accessible name
    RecorderCommand command = RecorderCommand::start;
    std::optional<QString> note;
    std::optional<QString> error;

    bool operator==(const RecorderRow&) const = default;

    static RecorderRow of(const QString& label, HotKeyRole role, const RecorderState& state);

    static inline const QString prompt = QStringLiteral("Press Shortcut…");
    static inline const QString cancel = QStringLiteral("Cancel");
};

// The rows that show and ask for the permission the desktop double-click needs.
struct AccessibilityRows {
    bool granted = false;
    QString status; // "Granted" or "Not Granted"
    QString symbol;

    bool operator==(const AccessibilityRows&) const = default;

    // While access is missing the rows explain why and offer the two buttons.
    bool explains() const { return !granted; }

    static AccessibilityRows of(bool trusted);
    // Whether the permission is read again every second: while the settings are open, the
    // double-click is on and access is missing (the request buttons show).
    static bool polls(bool settingsOpen, bool doubleClickEnabled, bool trusted);

    static inline const QString title = QStringLiteral("Accessibility access");
    static inline const QString explanation = QStringLiteral(
        "Accessibility access is the only way to tell a desktop icon from empty desktop. Brimcove looks only at what "
        "is under the pointer when you double-click; nothing is recorded or sent anywhere. Everything else works "
        "without it.");
    static inline const QString request = QStringLiteral("Request Access…");
    static inline const QString openSettings = QStringLiteral("Open Accessibility Settings…");
};

// The "Desktop" section: the icon and widget shortcuts, whether the widgets hide with the
// icons, the desktop double-click and, while it is on, the Accessibility rows.
struct DesktopRows {
    QList<RecorderRow> recorders;
    bool hideWidgets = false;
    bool doubleClick = false;
    std::optional<AccessibilityRows> access;

    bool operator==(const DesktopRows&) const = default;

    static DesktopRows of(const RecorderState& state, bool hideWidgets, bool doubleClick, bool trusted);

    static inline const QString title = QStringLiteral("Desktop");
    static inline const QString hideWidgetsTitle = QStringLiteral("Hide widgets too");
    static inline const QString widgetsCaption
        = QStringLiteral("Desktop widgets hide and come back together with the icons. Widgets belong to the system, "
                         "so Brimcove cannot put them inside a fold.");
    static inline const QString doubleClickTitle = QStringLiteral("Double-click empty desktop to hide or show");
};

// The "Folds and Portals" section: the five fold shortcuts and what folds and portals are.
struct FoldsRows {
    // Bring folds forward, then hide or show, new, expand or collapse, align.
    QList<RecorderRow> recorders;

    bool operator==(const FoldsRows&) const = default;

    static FoldsRows of(const RecorderState& state);

    static inline const QString title = QStringLiteral("Folds and Portals");
    static inline const QString raiseCaption = QStringLiteral(
        "Brings every fold in front of your windows. Press the shortcut again, Esc, or click elsewhere to send them "
        "back.");
    static inline const QString foldTitle = QStringLiteral("Fold");
    static inline const QString foldText
        = QStringLiteral("A fold is a new folder in Desktop/Brimcove, shown as a panel on your desktop. Drag files "
                         "into it to file them away; they are ordinary files in that folder.");
    static inline const QString portalTitle = QStringLiteral("Portal");
    static inline const QString portalText = QStringLiteral(
        "A portal shows a folder you already have, wherever it is, as a panel on your desktop. Nothing is moved or "
        "created: the folder stays where it is, and the portal only shows it.");
    static QString createCaption();
};
