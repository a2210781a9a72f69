/*
 * Shows and hides a single tray panel that is built on the first opening and then reused. Opening
 * refreshes the model, picks an anchor rectangle, places the window against it and activates it.
 * The panel's closed signal feeds the guard that a later toggle consults, and an event filter on
 * the panel turns hot-key presses into model calls.
 */
#include "UI/MenuBar/StatusPopover.h"

#include "App/AppModel.h"
#include "App/RunningBundle.h"
#include "App/UpdateChecker.h"
#include "HotKeys/HotKeyRules.h"
#include "MenuBar/PopupPlacement.h"
#include "UI/KeyCombination.h"
#include "UI/MenuBar/StatusPanel.h"
#include "UI/MenuBar/StatusPanelModel.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

StatusPopover::StatusPopover(AppModel& model, UpdateChecker* updates, StatusPopoverSetup setup, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_updates(updates)
    , m_setup(std::move(setup))
{
}

StatusPopover::~StatusPopover()
{
    // A top-level window: nothing else takes it along. It goes before the view model it shows,
    // and without this filter, which would see it while it is half destroyed.
    if (m_panel)
        m_panel->removeEventFilter(this);
    delete m_panel;
}

bool StatusPopover::isShown() const
{
    return m_panel && m_panel->isVisible();
}

void StatusPopover::toggle()
{
    if (isShown()) {
        close();
        return;
    }
    // The click may have hidden the panel already, so isShown alone cannot tell a closing click
    // from an opening one; the guard also knows the time the closed signal recorded.
    if (!m_guard.mayOpen(m_setup.clock.now()))
        return;
    open();
}

void StatusPopover::show()
{
    if (isShown()) {
        m_panel->raise();
        m_panel->activateWindow();
        return;
    }
    open();
}

void StatusPopover::close()
{
    if (m_panel)
        m_panel->close();
}

void StatusPopover::open()
{
    // Opens on current data.
    m_model.refresh();
    if (!m_panel) {
        m_panelModel = StatusPanelModel::watching(m_model, m_updates, runningBundleInfo(), this);
        m_panel = new StatusPanel(*m_panelModel, m_setup.makeActions());
        m_panel->installEventFilter(this);
        connect(m_panel, &StatusPanel::closed, this, [this] { m_guard.closed(m_setup.clock.now()); });
        // A new height is placed against the anchor kept from the opening, so the panel stays put
        // even if the cursor has moved since.
        connect(m_panel, &StatusPanel::heightChanged, this, [this] {
            if (isShown())
                place();
        });
    }
    const QRect icon = m_setup.iconGeometry ? m_setup.iconGeometry() : QRect();
    // Without a valid icon rectangle the cursor position serves, widened to 1 by 1 so that it has
    // a centre for the screen lookup.
    m_anchor = icon.isValid() ? icon : QRect(QCursor::pos(), QSize(1, 1));
    place();
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
}

void StatusPopover::place()
{
    const QScreen* screen = QGuiApplication::screenAt(m_anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    m_panel->move(PopupPlacement::topLeft(m_anchor, m_panel->size(), screen->geometry(), screen->availableGeometry()));
}

bool StatusPopover::eventFilter(QObject* watched, QEvent* event)
{
    // Key presses the panel's controls left alone reach the panel itself.
    if (event->type() == QEvent::KeyPress && watched == m_panel) {
        const auto combo = keyCombination(*static_cast<QKeyEvent*>(event));
        const auto role
            = combo ? HotKeyRules::roleOf(*combo, [this](HotKeyRole r) { return m_model.combo(r); }) : std::nullopt;
        if (role) {
            close();
            // The role is copied into the queued call because the local is gone by the time it
            // runs.
            QMetaObject::invokeMethod(
                this, [this, role = *role] { m_model.hotKeyPressed(role); }, Qt::QueuedConnection);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
