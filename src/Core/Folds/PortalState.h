#pragma once

#include <QList>
#include <QUrl>

// What a portal's folder gave when it was last listed.
class PortalState
{
public:
    enum class Kind {
        available, // listed; entries holds its visible entries
        unavailable, // missing, not a local folder, or could not be listed
        denied, // opening it was refused for lack of permission
    };

    static PortalState available(QList<QUrl> entries) { return { Kind::available, std::move(entries) }; }
    static PortalState unavailable() { return { Kind::unavailable, {} }; }
    static PortalState denied() { return { Kind::denied, {} }; }

    Kind kind() const { return m_kind; }
    // The visible entries; empty unless available.
    const QList<QUrl>& entries() const { return m_entries; }

    bool operator==(const PortalState&) const = default;

private:
    PortalState(Kind kind, QList<QUrl> entries)
        : m_kind(kind)
        , m_entries(std::move(entries))
    {
    }

    Kind m_kind;
    QList<QUrl> m_entries;
};
