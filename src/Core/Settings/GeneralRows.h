#pragma once

#include <QString>

#include <optional>

// What the "General" section of the settings reads: launch at login, the two update settings
// and the self-updater's state.
struct GeneralInputs {
    bool launchAtLogin = false;
    // Why the last change of launch at login failed.
    std::optional<QString> launchAtLoginNote;
    bool checkForUpdates = true;
    bool installUpdates = true;
    // Without an updater the version row has no button and no status.
    bool hasUpdater = false;
    // The version on offer, if any.
    std::optional<QString> offeredVersion;
    bool busy = false;
    std::optional<QString> message;
    QString currentVersion;
    // The update server's host, named in the explanation.
    QString updateHost;
};

// What its version row's button does.
enum class UpdateCommand { check, install };

// The rows of the "General" section, in order, as they show now.
struct GeneralRows {
    struct UpdateButton {
        QString title;
        UpdateCommand command;
        bool enabled = true;
        bool operator==(const UpdateButton&) const = default;
    };

    bool launchAtLogin = false;
    std::optional<QString> loginNote;
    bool checkForUpdates = true;
    bool installUpdates = true;
    // Installing by itself needs checking by itself; the value is kept while it cannot change.
    bool installEnabled = true;
    QString version;
    std::optional<UpdateButton> button;
    std::optional<QString> message;
    QString explanation;

    bool operator==(const GeneralRows&) const = default;

    static GeneralRows of(const GeneralInputs& inputs);

    static inline const QString title = QStringLiteral("General");
    static inline const QString launchAtLoginTitle = QStringLiteral("Launch at login");
    static inline const QString checkTitle = QStringLiteral("Check for updates automatically");
    static inline const QString installTitle = QStringLiteral("Install updates automatically");
};
