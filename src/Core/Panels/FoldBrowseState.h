#pragma once

#include "FoldView/ItemSelection.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

// The browsing state of one fold panel, shared by the panel, its controller and the fold view.
// The observed properties announce an assignment only when the value differs; a change made in
// place through changeSelection is always announced. visible and dragging announce nothing.
// Main thread only.
class FoldBrowseState : public QObject
{
    Q_OBJECT

public:
    // What is being renamed: an item, by its URL, or the fold's own title.
    struct RenameTarget {
        enum class Kind { item, fold };

        Kind kind = Kind::fold;
        QUrl url; // the item's; empty for the fold

        static RenameTarget item(const QUrl& url) { return { Kind::item, url }; }
        static RenameTarget fold() { return { Kind::fold, {} }; }

        bool operator==(const RenameTarget& other) const
        {
            return kind == other.kind && (kind == Kind::fold || url == other.url);
        }
    };

    explicit FoldBrowseState(QObject* parent = nullptr);

    const ItemSelection& selection() const { return m_selection; }
    const std::optional<RenameTarget>& renaming() const { return m_renaming; }
    const QString& draft() const { return m_draft; }
    const QString& search() const { return m_search; }
    // The URLs of the items the panel shows, in display order.
    const QList<QUrl>& visible() const { return m_visible; }
    // A drag of items out of this panel is under way.
    bool dragging() const { return m_dragging; }

    void setSelection(ItemSelection value)
    {
        assign(m_selection, std::move(value), &FoldBrowseState::selectionChanged);
    }
    void setRenaming(std::optional<RenameTarget> value)
    {
        assign(m_renaming, std::move(value), &FoldBrowseState::renamingChanged);
    }
    void setDraft(QString value) { assign(m_draft, std::move(value), &FoldBrowseState::draftChanged); }
    void setSearch(QString value) { assign(m_search, std::move(value), &FoldBrowseState::searchChanged); }
    void setVisible(QList<QUrl> value) { m_visible = std::move(value); }
    void setDragging(bool value) { m_dragging = value; }

    // Applies one of the selection's own operations to the stored value, for example
    // changeSelection([&](ItemSelection& s) { s.keep(list); }), and announces it.
    template <typename Change> void changeSelection(Change&& change)
    {
        std::forward<Change>(change)(m_selection);
        Q_EMIT selectionChanged();
    }

Q_SIGNALS:
    void selectionChanged();
    void renamingChanged();
    void draftChanged();
    void searchChanged();

private:
    template <typename Value> void assign(Value& field, Value value, void (FoldBrowseState::*changed)())
    {
        const bool differs = !(field == value);
        field = std::move(value);
        if (differs)
            Q_EMIT(this->*changed)();
    }

    ItemSelection m_selection;
    std::optional<RenameTarget> m_renaming;
    QString m_draft;
    QString m_search;
    QList<QUrl> m_visible;
    bool m_dragging = false;
};
