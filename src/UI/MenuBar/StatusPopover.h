#pragma once

#include "MenuBar/PopupReopenGuard.h"
#include "Platform/Scheduler.h"
#include "UI/MenuBar/StatusPanel.h"
#include "UI/MenuBar/StatusPanelActions.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>

class AppModel;
class StatusPanelModel;
class UpdateChecker;

// What the popover reaches besides the model.
struct StatusPopoverSetup {
    // The clock that tells a click which closed the panel from one that opens it.
    Scheduler clock;
    // Where the tray icon is on screen; empty where the tray does not say.
    std::function<QRect()> iconGeometry;
    // Builds the actions of the panel, once, when the panel is first made.
    std::function<StatusPanelActions()> makeActions;
};

// The status item's popover: opens the tray panel beside the tray icon on a click and closes
// it on the next. Every opening brings the model up to date first; the panel and its actions are
// made on the first opening and kept. While open the panel holds the keyboard, so the desktop
// hands the hot keys to it rather than to the hot-key service: a hot key then closes the panel
// and acts on the next pass of the event loop. Main thread only.
class StatusPopover : public QObject
{
    Q_OBJECT

public:
    StatusPopover(AppModel& model, UpdateChecker* updates, StatusPopoverSetup setup, QObject* parent = nullptr);
    ~StatusPopover() override;

    // A click on the status item: closes a shown panel, else opens it, unless this click is
    // the one that just closed it.
    void toggle();
    // Opens the panel, or leaves it open: a second start of the program asks for it.
    void show();
    // Closes the panel at once.
    void close();
    bool isShown() const;

    // None before the first opening.
    StatusPanel* panel() const { return m_panel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void open();
    void place();

    AppModel& m_model;
    QPointer<UpdateChecker> m_updates;
    StatusPopoverSetup m_setup;
    PopupReopenGuard m_guard;
    StatusPanelModel* m_panelModel = nullptr;
    QPointer<StatusPanel> m_panel;
    QRect m_anchor;
};
