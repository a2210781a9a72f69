#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the privacy list shows of an installed application: its name in the user's language
// and its icon (a theme icon's name or a file).
struct InstalledApp {
    QString name;
    QString icon;

    bool operator==(const InstalledApp&) const = default;
};

// One listed application: its identifier (the desktop-file ID it is listed by), its name, or
// the identifier itself when it is no longer installed, and its icon while it is.
struct PrivacyRow {
    QString id;
    QString name;
    std::optional<QString> icon;
    QString removeName; // the remove button's accessible name and help

    bool operator==(const PrivacyRow&) const = default;
};

// The "Privacy" section as it shows now.
struct PrivacyRows {
    // Finds an installed application by its identifier.
    using Lookup = std::function<std::optional<InstalledApp>(const QString& id)>;

    bool blur = false;
    bool enabled = false;
    // The list, "Add App…" and the note show only while privacy is on; the list stays stored.
    QList<PrivacyRow> apps;
    std::optional<QString> note;

    bool operator==(const PrivacyRows&) const = default;

    static PrivacyRows of(
        bool blur, bool enabled, const QStringList& apps, const std::optional<QString>& note, const Lookup& lookup);

    static inline const QString title = QStringLiteral("Privacy");
    static inline const QString blurTitle = QStringLiteral("Blur names and previews in folds");
    static inline const QString enabledTitle = QStringLiteral("Hide icons and folds while certain apps are in front");
    static inline const QString addApp = QStringLiteral("Add App…");
    static inline const QString chooserPrompt = QStringLiteral("Add");
    static inline const QString chooserMessage
        = QStringLiteral("Choose the apps that should hide the desktop while they are in front.");
    static inline const QString focusTitle = QStringLiteral("Focus");
    static inline const QString shortcutsTitle = QStringLiteral("Shortcuts");
    static QString focusText();
    static QString shortcutsText();
    static inline const QString footer = QStringLiteral(
        "While one of these apps is in front, Brimcove hides desktop icons and folds, and shows them again when you "
        "leave — unless you hid them yourself. Folds brought forward meanwhile blur their names and previews. This "
        "needs no permission: Brimcove only learns which app is in front and reads nothing from it.");
};
