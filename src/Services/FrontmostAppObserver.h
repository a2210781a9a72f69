#pragma once

#include "Services/DesktopAppIndex.h"
#include "Services/XcbConnection.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Reports the application of the active window each time it changes to another application,
// from the window manager's _NET_ACTIVE_WINDOW on the X root window. Applications are named by
// their desktop-file ID (DesktopAppIndex::identify); absent when no window is active or the
// window names no application; this program's own windows report `ownAppId`. Without an X
// display it reports nothing.
class FrontmostAppObserver : public QObject
{
    Q_OBJECT
public:
    using ChangeHandler = std::function<void(const std::optional<QString>& appId)>;

    // What this program's own windows report.
    static inline const QString ownAppId = QStringLiteral("global.vantro.brimcove");

    // Watches `display` (the DISPLAY variable when empty).
    explicit FrontmostAppObserver(ChangeHandler onChange,
        DesktopAppIndex apps = DesktopAppIndex::scan(DesktopAppIndex::applicationFolders()),
        const QByteArray& display = {}, QObject* parent = nullptr);
    ~FrontmostAppObserver() override;

    // Whether an X display was reached.
    bool isAvailable() const { return m_x && !xcb_connection_has_error(m_x->get()); }
    // The application in front now, asked of the X server.
    std::optional<QString> frontmost();

private:
    void handle(const xcb_generic_event_t& event);
    std::optional<QString> identityOf(xcb_window_t window);
    bool isOwn(xcb_window_t window);
    xcb_window_t windowIn(xcb_window_t window, xcb_atom_t name);
    // The window the server gives the keyboard to; XCB_NONE when it is none, the root or
    // wherever the pointer is.
    xcb_window_t focusedWindow();

    ChangeHandler m_onChange;
    DesktopAppIndex m_apps;
    std::unique_ptr<XcbConnection> m_x;
    std::optional<QString> m_current;
};
