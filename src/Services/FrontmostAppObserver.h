#pragma once

#include "Services/DesktopAppIndex.h"

#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <xcb/xcb.h>

// Reports the application of the active window each time it changes to another application,
// from the window manager's _NET_ACTIVE_WINDOW on the X root window. Applications are named by
// their desktop-file ID (DesktopAppIndex::identify); absent when no window is active or the
// window names no application; this program's own windows report `ownAppId`. Without an X display it reports nothing.
class FrontmostAppObserver : public QObject
{
    Q_OBJECT
public:
    using ChangeHandler = std::function<void(const std::optional<QString>& appId)>;

    // What this program's own windows report.
    static inline const QString ownAppId = QStringLiteral("global.vantro.brimcove");

    explicit FrontmostAppObserver(ChangeHandler onChange,
        DesktopAppIndex apps = DesktopAppIndex::scan(DesktopAppIndex::applicationFolders()), QObject* parent = nullptr);
    ~FrontmostAppObserver() override;

    // Whether an X display was reached.
    bool isAvailable() const { return m_connection != nullptr; }
    // The application in front now, asked of the X server.
    std::optional<QString> frontmost();

private:
    struct Disconnect {
        void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
    };

    void readEvents();
    std::optional<QString> identityOf(xcb_window_t window);
    bool isOwn(xcb_window_t window);
    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type);
    xcb_window_t activeWindow();
    xcb_atom_t atom(const char* name);

    ChangeHandler m_onChange;
    DesktopAppIndex m_apps;
    std::unique_ptr<xcb_connection_t, Disconnect> m_connection;
    std::unique_ptr<QSocketNotifier> m_notifier;
    xcb_window_t m_root = XCB_NONE;
    xcb_atom_t m_activeWindow = XCB_NONE;
    xcb_atom_t m_gtkApplicationId = XCB_NONE;
    xcb_atom_t m_kdeDesktopFile = XCB_NONE;
    xcb_atom_t m_utf8String = XCB_NONE;
    xcb_atom_t m_wmPid = XCB_NONE;
    std::optional<QString> m_current;
};
