#pragma once

#include <QDateTime>

#include <chrono>
#include <optional>

// A popup closes on the press of any click outside it, the click on the tray icon included; the
// icon's own action for that click then arrives after the close and must not open the popup
// again. The guard remembers when the popup last closed and refuses an open that follows
// within `window`.
class PopupReopenGuard
{
public:
    static constexpr std::chrono::milliseconds window { 300 };

    void closed(const QDateTime& at) { m_closedAt = at; }
    bool mayOpen(const QDateTime& at) const
    {
        // A clock set back counts as a long time ago.
        return !m_closedAt || at < *m_closedAt || m_closedAt->msecsTo(at) >= window.count();
    }

private:
    std::optional<QDateTime> m_closedAt;
};
