#pragma once

#include "Settings/GeneralRows.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
struct SettingsContext;

// Where the "General" section reads its rows, and what its controls ask for.
struct GeneralActions {
    // The rows as they are now.
    std::function<GeneralRows()> current;
    std::function<void(bool on)> setLaunchAtLogin;
    std::function<void(bool on)> setCheckForUpdates;
    std::function<void(bool on)> setInstallUpdates;
    std::function<void(UpdateCommand command)> update;
};

// The "General" section: launch at login with its note, and the self-updater's rows. It asks
// for every change through its actions and then shows the rows as they have become, so a box
// the user clicks never stays ahead of what was really done.
class GeneralSection : public QWidget
{
    Q_OBJECT

public:
    explicit GeneralSection(GeneralActions actions, QWidget* parent = nullptr);

    // Shows the current rows.
    void refresh();
    const GeneralRows& rows() const { return m_rows; }

    QCheckBox& launchAtLogin() const { return *m_launchAtLogin; }
    QCheckBox& checkForUpdates() const { return *m_check; }
    QCheckBox& installUpdates() const { return *m_install; }
    QPushButton& updateButton() const { return *m_updateButton; }

    // The section over the model, its settings and the updater, following them.
    static GeneralSection* make(const SettingsContext& context, QWidget* parent);

private:
    GeneralActions m_actions;
    GeneralRows m_rows;
    QCheckBox* m_launchAtLogin;
    QLabel* m_loginNote;
    QCheckBox* m_check;
    QCheckBox* m_install;
    QLabel* m_version;
    QPushButton* m_updateButton;
    QLabel* m_message;
    QLabel* m_explanation;
};
