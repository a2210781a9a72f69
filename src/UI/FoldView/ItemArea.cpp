/*
 * Shows a fold's items in a scrolling viewport without a widget for each: a table holds the
 * pictures of those near the viewport, and paintEvent draws from it. Changes of items, look, font
 * or size go through relayout, which sets the scroll range and has updateShown trim the table and
 * request thumbnails. Clicks, drags and keys change the selection in the shared browse state,
 * whose signal comes back through selectionWasChanged to scroll, repaint and notify the host.
 * Geometry is computed from the current fields on each use, so m_items, m_urls and m_itemHeight
 * have to agree before it is asked for.
 */
#include "UI/FoldView/ItemArea.h"
#include "FoldView/ItemGestures.h"
#include "FoldView/ItemLook.h"
#include "FoldView/VisibleSync.h"
#include "Panels/FoldBrowseState.h"
#include "UI/FileIcons.h"
#include "UI/FoldView/ItemAccessible.h"
#include "UI/FoldView/ItemPainter.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolTip>

#include <cmath>

namespace
{

// Items this far (as a share of the viewport's height) above or below it get their pictures
// ahead of time, so that a short scroll shows them at once.
constexpr double thumbnailMargin = 0.5;

} // namespace

ItemArea::ItemArea(FoldBrowseState& state, ItemAreaActions actions, QThreadPool& thumbnailThreads, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_state(state)
    , m_actions(std::move(actions))
    , m_thumbnails(thumbnailThreads)
{
    ItemAccessible::install();
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent draws a focus ring of its own, so the one macOS would add is turned off.
    setAttribute(Qt::WA_MacShowFocusRect, false);
    viewport()->setAutoFillBackground(false);
    // Without tracking, move events arrive only while a button is held, which is all the drag
    // gesture needs.
    viewport()->setMouseTracking(false);
    // The font comes first because the item height is measured with it, and geometry() in turn
    // relies on that height.
    m_font = ItemPainter::calloutFont(font());
    m_itemHeight = ItemPainter::itemHeight(m_style, side(), m_font);
    connect(&m_state, &FoldBrowseState::selectionChanged, this, &ItemArea::selectionWasChanged);
    // A rename hides or restores one name and moves nothing, so a repaint is enough.
    connect(&m_state, &FoldBrowseState::renamingChanged, viewport(), qOverload<>(&QWidget::update));
}

void ItemArea::keepCornerClear(int height)
{
    // The spacer has no width, so it shortens the scroll bar without widening its strip. The
    // scroll area takes it over as a child; each call adds another spacer.
    auto* corner = new QWidget;
    corner->setFixedSize(0, height);
    addScrollBarWidget(corner, Qt::AlignBottom);
}

ItemArea::~ItemArea()
{
    // The callbacks of pending thumbnail requests hold `this`, so the requests are cancelled
    // before the area goes.
    forgetShown();
    ItemAccessible::forget(this);
}

void ItemArea::setItems(QList<FoldItem> items)
{
    QList<QUrl> urls;
    urls.reserve(items.size());
    for (const FoldItem& item : items)
        urls.append(item.url);
    m_items = std::move(items);
    // Only different URLs, or a different order of them, outdate m_shown, whose entries store an
    // index per URL. When just names or kinds differ, the pictures stay and the relayout below
    // repaints the new text.
    const bool listChanged = urls != m_urls;
    m_urls = std::move(urls);
    if (listChanged) {
        ++m_generation;
        forgetShown();
        ItemAccessible::forget(this);
    }
    // Laid out before the sync, because a selection change announced there scrolls to the lead
    // item and needs the new scroll range.
    relayout();
    // The pruning announces the selection once; that announcement tells the panel.
    VisibleSync::apply(m_state, m_urls, !m_synced);
    m_synced = true;
}

void ItemArea::setLook(FoldViewStyle style, FoldIconSize size)
{
    if (style == m_style && size == m_size)
        return;
    m_style = style;
    m_size = size;
    // Pictures stay until the ones at the new size arrive.
    ++m_generation;
    // Raising the flag stops the old request, and dropping the handle allows a new one:
    // updateShown skips an item whose handle is still set. The icon is cleared so that it is
    // fetched again at the new side.
    for (Shown& shown : m_shown) {
        if (shown.cancel)
            *shown.cancel = true;
        shown.cancel.reset();
        shown.icon = {};
    }
    // The new look may put the same range of items in view; the reset keeps updateShown from
    // taking that for no change.
    m_shownRange = {};
    relayout();
}

void ItemArea::setBlurred(bool blurred)
{
    if (blurred == m_blurred)
        return;
    m_blurred = blurred;
    // A tooltip already on screen would otherwise go on showing a name.
    if (blurred)
        QToolTip::hideText();
    viewport()->update();
}

void ItemArea::setPortal(bool portal)
{
    m_portal = portal;
}

void ItemArea::setFoldName(const QString& name)
{
    setAccessibleName(ItemGestures::areaLabel(name));
}

GridGeometry ItemArea::geometry() const
{
    // Built anew on each call, so a change of the viewport's width or of the item count needs no
    // cache to be cleared.
    return GridGeometry(m_style, m_size, viewport()->width(), m_itemHeight, int(m_items.size()));
}

int ItemArea::side() const
{
    return GridGeometry::thumbnailSide(m_style, m_size);
}

void ItemArea::relayout()
{
    // The height is stored before geometry() is called, which reads it.
    m_itemHeight = ItemPainter::itemHeight(m_style, side(), m_font);
    const GridGeometry grid = geometry();
    QScrollBar* bar = verticalScrollBar();
    // The range is what does not fit: content of 500.2 in a viewport of 300 gives 501 - 300 = 201.
    // Content that fits gives 0, and nothing scrolls.
    bar->setRange(0, std::max(0, int(std::ceil(grid.contentHeight())) - viewport()->height()));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(std::max(1, int(m_itemHeight / 3)));
    // Setting the range reaches scrollContentsBy only if the bar's value has to move, so the shown
    // items are updated here in any case.
    updateShown();
    viewport()->update();
}

std::optional<int> ItemArea::indexOf(const QUrl& url) const
{
    const qsizetype index = m_urls.indexOf(url);
    if (index < 0)
        return std::nullopt;
    return int(index);
}

QRect ItemArea::itemRect(int index) const
{
    const GridGeometry::Box box = geometry().itemBox(index);
    // From content to viewport coordinates: a box at y 250 with the bar at 200 lands at 50. itemAt
    // goes the other way by adding the bar's value. Rounding outwards keeps the whole item inside
    // the rectangle, which the repaint of a single thumbnail relies on.
    return QRectF(box.x, box.y - verticalScrollBar()->value(), box.width, box.height).toAlignedRect();
}

QRect ItemArea::nameRect(int index) const
{
    ItemPainter::Look look { m_style, side(), {}, palette(), m_font };
    return ItemPainter::nameRect(QRectF(itemRect(index)), look).toAlignedRect();
}

std::optional<int> ItemArea::itemAt(const QPoint& viewportPos) const
{
    return geometry().itemAt(viewportPos.x(), viewportPos.y() + verticalScrollBar()->value());
}

void ItemArea::updateShown()
{
    // A hidden area requests no thumbnails; showEvent lays out again and catches up.
    if (!isVisible())
        return;
    const double top = verticalScrollBar()->value();
    const double height = viewport()->height();
    // With a viewport 400 high the margin is 200, so items up to 200 above and below it are
    // included.
    const GridGeometry::Range range = geometry().visible(top, height, height * thumbnailMargin);
    if (range == m_shownRange)
        return;
    m_shownRange = range;
    // Items that left the range lose their entry, and a request still running for them is
    // cancelled. `last` is exclusive.
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        if (it->index < range.first || it->index >= range.last) {
            if (it->cancel)
                *it->cancel = true;
            it = m_shown.erase(it);
        } else {
            ++it;
        }
    }
    const qreal ratio = devicePixelRatioF();
    const int pixels = int(std::lround(side() * ratio));
    for (int index = range.first; index < range.last; ++index) {
        // Indexing creates the entry on first sight; an entry that stayed in range keeps its
        // pictures.
        const QUrl& url = m_urls[index];
        Shown& shown = m_shown[url];
        shown.index = index;
        if (shown.icon.isNull())
            shown.icon = FileIcons::forFile(url).pixmap(QSize(side(), side()), ratio);
        // The handle is kept after the picture arrives, so an item is requested once for as long
        // as its entry lasts under the same look.
        if (shown.cancel)
            continue;
        const quint64 generation = m_generation;
        shown.cancel = m_thumbnails.request(url, pixels, [this, url, generation, ratio](QImage image) {
            // The list or the look may have changed, or the item scrolled away, since the request.
            // The entry is therefore looked up again by URL, and its current index tells where to
            // repaint.
            if (generation != m_generation)
                return;
            const auto found = m_shown.find(url);
            if (found == m_shown.end())
                return;
            image.setDevicePixelRatio(ratio);
            found->thumbnail = image;
            viewport()->update(itemRect(found->index));
        });
    }
}

void ItemArea::forgetShown()
{
    for (Shown& shown : m_shown)
        if (shown.cancel)
            *shown.cancel = true;
    m_shown.clear();
    m_shownRange = {};
}

void ItemArea::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPalette colors = palette();
    if (m_items.isEmpty()) {
        QFont callout = m_font;
        painter.setFont(callout);
        painter.setPen(ItemPainter::textColor(colors, ItemLook::Text::secondary));
        painter.drawText(viewport()->rect().adjusted(24, 24, -24, -24), Qt::AlignHCenter | Qt::AlignTop,
            QStringLiteral("No Results"));
    } else {
        const GridGeometry grid = geometry();
        const int top = verticalScrollBar()->value();
        // No margin here: the items kept ahead of time are not painted until they scroll into
        // view.
        const GridGeometry::Range range = grid.visible(top, viewport()->height());
        const bool key = isActiveWindow();
        const ItemPainter::Look look { m_style, side(), ItemLook::blur(m_blurred, m_style), colors, m_font };
        const auto& renaming = m_state.renaming();
        const ItemSelection& selection = m_state.selection();
        for (int index = range.first; index < range.last; ++index) {
            const FoldItem& item = m_items[index];
            const GridGeometry::Box box = grid.itemBox(index);
            ItemPainter::Item drawn { item.name, item.kind, {}, {},
                ItemLook::colors(selection.items.contains(item.url), key),
                renaming && renaming->kind == FoldBrowseState::RenameTarget::Kind::item && renaming->url == item.url };
            // An item without an entry still gets its icon, fetched for this one painting and not
            // stored.
            if (const auto shown = m_shown.constFind(item.url); shown != m_shown.cend()) {
                drawn.icon = shown->icon;
                drawn.thumbnail = shown->thumbnail;
            } else {
                drawn.icon = FileIcons::forFile(item.url).pixmap(QSize(side(), side()), devicePixelRatioF());
            }
            ItemPainter::paint(painter, QRectF(box.x, box.y - top, box.width, box.height), drawn, look);
        }
    }
    // The focus ring: only while the area has the keyboard in the active window.
    if (hasFocus() && isActiveWindow()) {
        QPainterPath ring;
        ring.addRoundedRect(QRectF(viewport()->rect()).adjusted(3, 3, -3, -3), 7, 7);
        painter.setPen(QPen(colors.color(QPalette::Active, QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(ring);
    }
}

void ItemArea::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void ItemArea::scrollContentsBy(int, int)
{
    // The base class's scrolling is replaced by a full repaint, since paintEvent places each item
    // from the bar's value.
    updateShown();
    viewport()->update();
}

void ItemArea::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    relayout();
}

void ItemArea::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    switch (event->type()) {
    // The colours of selected items and the focus ring depend on whether the window is active.
    case QEvent::ActivationChange:
    case QEvent::PaletteChange:
        viewport()->update();
        break;
    case QEvent::FontChange:
        // m_font is derived from the widget's font and does not follow it by itself; the relayout
        // then measures the item height again.
        m_font = ItemPainter::calloutFont(font());
        relayout();
        break;
    default:
        break;
    }
}

void ItemArea::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void ItemArea::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void ItemArea::keyPressEvent(QKeyEvent* event)
{
    // The host sees the key first and can thus override Select All and Copy. A key nobody takes is
    // ignored, which passes it on to the parent widget.
    if (m_actions.keyPressed && m_actions.keyPressed(event)) {
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copy();
        event->accept();
        return;
    }
    event->ignore();
}

void ItemArea::selectAll()
{
    m_state.changeSelection([&](ItemSelection& selection) { selection.selectAll(m_urls); });
}

void ItemArea::copy()
{
    const QList<QUrl> selected = m_state.selection().ordered(m_state.visible());
    if (!selected.isEmpty() && m_actions.copy)
        m_actions.copy(selected);
}

void ItemArea::selectionWasChanged()
{
    // Scrolling comes first, so that the repaint, the accessibility notice and the host's callback
    // all find the lead item in its final place.
    scrollToLead();
    viewport()->update();
    ItemAccessible::selectionChanged(this);
    if (m_actions.selectionChanged)
        m_actions.selectionChanged();
}

void ItemArea::scrollToLead()
{
    const auto& lead = m_state.selection().lead;
    if (!lead)
        return;
    const auto index = indexOf(*lead);
    if (!index)
        return;
    QScrollBar* bar = verticalScrollBar();
    // The bar moves only if scrollToShow returns a position; moving it updates the shown items
    // through scrollContentsBy.
    if (const auto top = geometry().scrollToShow(*index, bar->value(), viewport()->height()))
        bar->setValue(int(std::lround(*top)));
}

void ItemArea::mousePressEvent(QMouseEvent* event)
{
    // A drag the panel ran to its end took the release with it: the gesture ends here.
    if (m_press && m_press->dragging)
        endDrag();
    m_press.reset();
    m_swallowRelease = false;
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The press keeps the URL, not the index, so a list that changes before the release cannot
    // redirect the click to another item. The selection waits for the release, which lets a drag
    // start with several items selected.
    if (const auto index = itemAt(event->position().toPoint()))
        m_press = Press { m_urls[*index], event->position() };
    event->accept();
}

void ItemArea::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_press || !(event->buttons() & Qt::LeftButton))
        return;
    const QPointF moved = event->position() - m_press->at;
    // Once past the threshold the gesture stays a drag, even if the pointer returns to where it
    // began.
    if (!m_press->dragging && !ItemGestures::isDrag(moved.x(), moved.y()))
        return;
    m_press->dragging = true;
    // A copy, because m_press may be reset while startDrag runs the host's callback.
    const QUrl url = m_press->url;
    startDrag(url);
}

void ItemArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The release that ends a double-click is used up here and selects nothing.
    if (std::exchange(m_swallowRelease, false))
        return;
    if (!m_press)
        return;
    if (m_press->dragging) {
        endDrag();
        return;
    }
    // Copied before the reset destroys the press that holds it.
    const QUrl url = m_press->url;
    m_press.reset();
    const auto kind = ItemGestures::clickKind(
        event->modifiers().testFlag(Qt::ControlModifier), event->modifiers().testFlag(Qt::ShiftModifier));
    m_state.changeSelection([&](ItemSelection& selection) { selection.click(url, kind, m_urls); });
    if (m_actions.clicked)
        m_actions.clicked(url);
    setFocus(Qt::MouseFocusReason);
}

void ItemArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends press, release, double-click, release. The first release has already selected the
    // item, and with no press stored, moving the mouse now starts no drag.
    m_press.reset();
    if (event->button() != Qt::LeftButton)
        return;
    m_swallowRelease = true;
    if (const auto index = itemAt(event->position().toPoint()))
        openItem(m_urls[*index]);
}

void ItemArea::openItem(const QUrl& url)
{
    if (m_actions.open)
        m_actions.open(ItemGestures::targets(m_state.selection(), m_state.visible(), url));
}

void ItemArea::runAction(const QString& name, const QUrl& url)
{
    if (m_actions.accessibilityAction)
        m_actions.accessibilityAction(name, url);
}

void ItemArea::startDrag(const QUrl& url)
{
    // Movements go on arriving during a drag; from the moment the state reports one, they start
    // nothing.
    if (m_state.dragging())
        return;
    // Dragging an unselected item first makes it the whole selection, while dragging a selected
    // one leaves the selection as it is.
    if (!m_state.selection().items.contains(url))
        m_state.changeSelection(
            [&](ItemSelection& selection) { selection.click(url, ItemSelection::Click::replace, m_urls); });
    if (m_actions.beginDrag)
        m_actions.beginDrag(ItemGestures::targets(m_state.selection(), m_state.visible(), url));
}

void ItemArea::endDrag()
{
    // The gesture's own state is cleared first, so the host's callback finds the area ready for
    // the next press.
    m_press.reset();
    m_state.setDragging(false);
    if (m_actions.dragEnded)
        m_actions.dragEnded();
}

void ItemArea::contextMenuEvent(QContextMenuEvent* event)
{
    const auto index = itemAt(event->pos());
    // Away from an item the event is ignored, so a parent can offer its own menu.
    if (!index || !m_actions.menu) {
        event->ignore();
        return;
    }
    m_actions.menu(m_urls[*index], event->globalPos());
    event->accept();
}

bool ItemArea::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const auto index = itemAt(help->pos());
        if (!index || m_blurred) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        // Names are shown as they are, never read as markup.
        QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(m_items[*index].name, Qt::WhiteSpaceNoWrap),
            viewport(), itemRect(*index));
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}
