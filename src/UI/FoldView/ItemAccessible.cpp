/*
 * Exposes an item area to assistive technology as a list with one element per item, though the
 * items are not widgets. Qt's factory makes the ItemAreaAccessible, which asks
 * ItemAccessible::element() for its children. Elements are created on demand, registered with Qt
 * and remembered by area and URL. Each one looks up its item again on every query, so install()
 * must run before Qt asks for an area's interface, and forget() must run when an area goes.
 */
#include "UI/FoldView/ItemAccessible.h"
#include "FoldView/ItemGestures.h"
#include "Panels/FoldBrowseState.h"
#include "UI/FoldView/ItemArea.h"

#include <QHash>
#include <QScrollBar>
#include <QWidget>
#include <QWindow>

namespace
{

// The registered elements of every area, by item URL; Qt owns and deletes them by id.
QHash<const ItemArea*, QHash<QUrl, QAccessible::Id>>& registry()
{
    static QHash<const ItemArea*, QHash<QUrl, QAccessible::Id>> ids;
    return ids;
}

// Qt tries the factory with the class names up an object's inheritance chain. Returning null for
// the others lets Qt go on to its other factories.
QAccessibleInterface* areaFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("ItemArea") && object && object->isWidgetType())
        if (auto* area = qobject_cast<ItemArea*>(object))
            return new ItemAreaAccessible(area);
    return nullptr;
}

} // namespace

ItemAccessible::ItemAccessible(ItemArea* area, const QUrl& url)
    : m_area(area)
    , m_url(url)
{
}

// The static makes repeated calls harmless: the factory is installed once per process.
void ItemAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(areaFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

// The registry is keyed by the area's address, so entries left behind could be found by a later
// area at the same address. take() removes them before Qt deletes the interfaces.
void ItemAccessible::forget(ItemArea* area)
{
    const auto ids = registry().take(area);
    for (const QAccessible::Id id : ids)
        QAccessible::deleteAccessibleInterface(id);
}

void ItemAccessible::selectionChanged(ItemArea* area)
{
    if (!QAccessible::isActive())
        return;
    // A single event on the area stands for the whole change, rather than one event per item.
    QAccessibleEvent event(area, QAccessible::SelectionWithin);
    QAccessible::updateAccessibility(&event);
}

// Looking up by URL rather than index lets an item keep its element when sorting moves it, say
// from position 2 to 0. An element whose item has left stays registered but reports itself
// invalid. An index out of range gives null.
QAccessibleInterface* ItemAccessible::element(ItemArea* area, int index)
{
    if (index < 0 || index >= area->items().size())
        return nullptr;
    const QUrl& url = area->items()[index].url;
    auto& ids = registry()[area];
    if (const auto found = ids.constFind(url); found != ids.cend())
        return QAccessible::accessibleInterface(*found);
    auto* made = new ItemAccessible(area, url);
    // Registering hands ownership to Qt; only the id is kept here.
    ids.insert(url, QAccessible::registerAccessibleInterface(made));
    return made;
}

std::optional<int> ItemAccessible::index() const
{
    if (!m_area)
        return std::nullopt;
    return m_area->indexOf(m_url);
}

bool ItemAccessible::isValid() const
{
    return index().has_value();
}

// An item has no QObject behind it, which is why its interface is registered by hand.
QObject* ItemAccessible::object() const
{
    return nullptr;
}

QWindow* ItemAccessible::window() const
{
    return m_area ? m_area->window()->windowHandle() : nullptr;
}

QAccessibleInterface* ItemAccessible::parent() const
{
    return m_area ? QAccessible::queryAccessibleInterface(m_area.data()) : nullptr;
}

QAccessibleInterface* ItemAccessible::child(int) const
{
    return nullptr;
}

int ItemAccessible::childCount() const
{
    return 0;
}

int ItemAccessible::indexOfChild(const QAccessibleInterface*) const
{
    return -1;
}

QAccessibleInterface* ItemAccessible::childAt(int, int) const
{
    return nullptr;
}

QString ItemAccessible::text(QAccessible::Text kind) const
{
    const auto at = index();
    if (!at || kind != QAccessible::Name)
        return {};
    return m_area->items()[*at].name;
}

void ItemAccessible::setText(QAccessible::Text, const QString&)
{
}

// Item rectangles are relative to the viewport, while Qt expects screen coordinates. With the
// viewport at (100, 200), an item at (10, 20) is reported at (110, 220) with its size unchanged.
QRect ItemAccessible::rect() const
{
    const auto at = index();
    if (!at)
        return {};
    const QRect local = m_area->itemRect(*at);
    return QRect(m_area->viewport()->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::Role ItemAccessible::role() const
{
    return QAccessible::Button;
}

QAccessible::State ItemAccessible::state() const
{
    QAccessible::State state;
    if (!m_area) {
        state.invalid = true;
        return state;
    }
    const ItemSelection& selection = m_area->state().selection();
    state.selectable = true;
    state.focusable = true;
    state.selected = selection.items.contains(m_url);
    // Only the lead item of the selection counts as focused, and only while the area itself has
    // the keyboard.
    state.focused = m_area->hasFocus() && selection.lead == m_url;
    if (const auto at = index())
        state.offscreen = !m_area->viewport()->rect().intersects(m_area->itemRect(*at));
    return state;
}

void* ItemAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast selects the action base explicitly, because the caller gets a void pointer and
    // cannot adjust it.
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList ItemAccessible::actionNames() const
{
    if (!m_area)
        return {};
    return QStringList { pressAction() } + ItemGestures::accessibilityActions(m_area->isPortal());
}

// The name is checked against the list for this kind of fold, so an action not offered here does
// nothing, nor does any action on an item that is gone.
void ItemAccessible::doAction(const QString& name)
{
    if (!isValid())
        return;
    if (name == pressAction())
        m_area->openItem(m_url);
    else if (ItemGestures::accessibilityActions(m_area->isPortal()).contains(name))
        m_area->runAction(name, m_url);
}

QStringList ItemAccessible::keyBindingsForAction(const QString&) const
{
    return {};
}

ItemAreaAccessible::ItemAreaAccessible(ItemArea* area)
    : QAccessibleWidget(area, QAccessible::List)
{
}

ItemArea* ItemAreaAccessible::area() const
{
    return static_cast<ItemArea*>(widget());
}

int ItemAreaAccessible::childCount() const
{
    return int(area()->items().size());
}

QAccessibleInterface* ItemAreaAccessible::child(int index) const
{
    return ItemAccessible::element(area(), index);
}

// Gives -1 for an interface that is not an item and for an item no longer in the area.
int ItemAreaAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* item = dynamic_cast<const ItemAccessible*>(child);
    if (!item)
        return -1;
    return area()->indexOf(item->url()).value_or(-1);
}

// The reverse of ItemAccessible::rect(): the screen point goes to viewport coordinates before the
// hit test, and a point between items gives null.
QAccessibleInterface* ItemAreaAccessible::childAt(int x, int y) const
{
    const QPoint local = area()->viewport()->mapFromGlobal(QPoint(x, y));
    if (const auto index = area()->itemAt(local))
        return ItemAccessible::element(area(), *index);
    return nullptr;
}
