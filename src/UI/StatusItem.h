#pragma once

#include "Platform/Scheduler.h"
#include "UI/StatusIconState.h"

#include <QObject>
#include <QSystemTrayIcon>

#include <chrono>
#include <functional>

class DesktopNotifier;

// How long a flash shows.
inline constexpr std::chrono::milliseconds statusFlashDuration { 4000 };

// The status item's ties to time and to the desktop, replaced in tests.
struct StatusItemHooks {
    // Ends each flash after its time.
    Scheduler scheduler;
    // Tells the user about a flash beyond the tooltip.
    std::function<void(const QString& message)> announce;

    // Real timers; announcing posts a desktop notification through `notifier` (while it
    // exists) and raises an alert for assistive technology.
    static StatusItemHooks live(DesktopNotifier* notifier);
};

// The application's icon in the system tray: its symbol and text follow the state, and it
// flashes short messages in its tooltip, as a notification and to assistive technology.
class StatusItem : public QObject
{
    Q_OBJECT

public:
    explicit StatusItem(StatusItemHooks hooks, QObject* parent = nullptr);

    // Shows the tray icon; the symbol starts as that of StatusIconState::of(false, false).
    void show();
    // The state and the model's problems, which the tooltip lists under the state.
    void update(const StatusIconState& state, const QStringList& problems = {});
    // Shows `message` for statusFlashDuration; a new flash replaces it and starts over.
    void flash(const QString& message);
    // A lasting line under the state in the tooltip (what this desktop does not allow); empty
    // for none.
    void setNote(const QString& note);

    const StatusIconState& state() const { return m_state; }
    QString toolTip() const { return m_tray.toolTip(); }
    // The tray icon, e.g. for its geometry when placing the panel.
    QSystemTrayIcon& trayIcon() { return m_tray; }

    // The themed icon for a symbol, falling back to the bundled drawing.
    static QIcon icon(const StatusIconState& state);

Q_SIGNALS:
    // Left or right click on the icon.
    void clicked();

private:
    void expire(std::uint64_t generation);
    void refreshToolTip();

    StatusItemHooks m_hooks;
    QSystemTrayIcon m_tray;
    StatusIconState m_state;
    QStringList m_problems;
    StatusFlash m_flash;
    TaskHandle m_flashEnd;
    QString m_note;
};
