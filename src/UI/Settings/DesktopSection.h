#pragma once

#include "Settings/ShortcutRows.h"

#include <QList>
#include <QWidget>

#include <functional>

class PermissionPoll;
class QCheckBox;
class QLabel;
class QPushButton;
class ShortcutRecorder;
class SymbolView;
struct SettingsContext;

// Where the "Desktop" section reads its rows, and what its controls ask for.
struct DesktopActions {
    std::function<DesktopRows()> current;
    std::function<void(const RecorderRow& row)> record;
    std::function<void(bool on)> setHideWidgets;
    // Stores the setting, then reads the permissions again.
    std::function<void(bool on)> setDoubleClick;
    std::function<void()> requestAccess;
    std::function<void()> openAccessibilitySettings;
};

// The "Desktop" section: the icon and widget shortcuts, "Hide widgets too", the desktop
// double-click and, while it is on, whether Accessibility access is granted, with an
// explanation and the way to ask for it while it is not.
class DesktopSection : public QWidget
{
    Q_OBJECT

public:
    explicit DesktopSection(DesktopActions actions, QWidget* parent = nullptr);

    void refresh();
    const DesktopRows& rows() const { return m_rows; }

    ShortcutRecorder& recorder(int index) const { return *m_recorders.at(index); }
    QCheckBox& hideWidgets() const { return *m_hideWidgets; }
    QCheckBox& doubleClick() const { return *m_doubleClick; }
    QWidget& accessRows() const { return *m_access; }
    QLabel& accessStatus() const { return *m_status; }
    QPushButton& requestAccess() const { return *m_request; }
    QPushButton& openAccessibilitySettings() const { return *m_openSettings; }
    // Present once made by make().
    PermissionPoll* poll() const { return m_poll; }

    // The section over the model and its settings, following them, with the permission poll on
    // the context's clock.
    static DesktopSection* make(const SettingsContext& context, QWidget* parent);

private:
    DesktopActions m_actions;
    DesktopRows m_rows;
    QList<ShortcutRecorder*> m_recorders;
    QCheckBox* m_hideWidgets;
    QCheckBox* m_doubleClick;
    QWidget* m_access;
    SymbolView* m_granted;
    SymbolView* m_missing;
    QLabel* m_status;
    QWidget* m_help;
    QPushButton* m_request;
    QPushButton* m_openSettings;
    PermissionPoll* m_poll = nullptr;
};
