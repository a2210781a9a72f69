#pragma once

#include "Settings/PrivacyRows.h"

#include <QList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class WarningNote;
struct SettingsContext;

// Where the "Privacy" section reads its rows, and what its controls ask for.
struct PrivacyActions {
    std::function<PrivacyRows()> current;
    std::function<void(bool on)> setBlur;
    std::function<void(bool on)> setEnabled;
    // Removes the application listed by this identifier.
    std::function<void(const QString& id)> remove;
    // Lowers the folds and lets the user choose applications to add.
    std::function<void()> chooseApps;
};

// The "Privacy" section: the blur, the privacy switch with the applications that hide the
// desktop while they are in front, and how other programs can hide the desktop.
class PrivacySection : public QWidget
{
    Q_OBJECT

public:
    explicit PrivacySection(PrivacyActions actions, QWidget* parent = nullptr);

    void refresh();
    const PrivacyRows& rows() const { return m_rows; }

    QCheckBox& blur() const { return *m_blur; }
    QCheckBox& enabled() const { return *m_enabled; }
    // The remove buttons of the listed applications, top to bottom.
    QList<QToolButton*> removeButtons() const;
    QPushButton& addApp() const { return *m_addApp; }
    WarningNote& note() const { return *m_note; }

    // The section over the model and its settings, following them; "Add App…" opens the
    // chooser over the context's installed applications.
    static PrivacySection* make(const SettingsContext& context, QWidget* parent);

private:
    PrivacyActions m_actions;
    PrivacyRows m_rows;
    QCheckBox* m_blur;
    QCheckBox* m_enabled;
    QWidget* m_list;
    QVBoxLayout* m_appRows;
    QPushButton* m_addApp;
    WarningNote* m_note;
};
