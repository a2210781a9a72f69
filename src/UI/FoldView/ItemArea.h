#pragma once

#include "FoldView/GridGeometry.h"
#include "Folds/FoldItem.h"
#include "Folds/FoldViewOptions.h"
#include "UI/FoldView/ThumbnailGenerator.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QUrl>

#include <functional>
#include <optional>

class FoldBrowseState;

// What the item area asks of the fold view that hosts it. Every callback may be left empty.
struct ItemAreaActions {
    // A double-click or the default accessibility action: the items to open, in display order.
    std::function<void(const QList<QUrl>&)> open;
    // A click that has just changed the selection; the panel becomes the active window.
    std::function<void(const QUrl&)> clicked;
    // A drag from an item: the items to drag out, in display order. Called on every movement
    // of the gesture until the browse state reports a drag under way.
    std::function<void(const QList<QUrl>&)> beginDrag;
    // The drag gesture ended (the browse state's dragging flag is already cleared).
    std::function<void()> dragEnded;
    // A context menu for the item at a global position.
    std::function<void(const QUrl&, const QPoint&)> menu;
    // A named accessibility action of an item ("Preview", "Copy", ...).
    std::function<void(const QString&, const QUrl&)> accessibilityAction;
    // The Copy command: the visible selection in display order, never empty.
    std::function<void(const QList<QUrl>&)> copy;
    // The selection, or the list on show, changed.
    std::function<void()> selectionChanged;
    // A key press; true when it was handled. Unhandled keys go on to the panel.
    std::function<bool(QKeyEvent*)> keyPressed;
};

// The scrolling item area of a fold panel: a grid of cells or a list of rows of which only the
// ones near the viewport are laid out, painted, hit-tested and given thumbnails.
class ItemArea : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // Thumbnails are made on `thumbnailThreads`, which the program's panels share.
    ItemArea(FoldBrowseState& state, ItemAreaActions actions, QThreadPool& thumbnailThreads, QWidget* parent = nullptr);
    ~ItemArea() override;

    // The items on show in display order. The first call, and every change of their URLs,
    // rewrites the browse state's visible list and prunes its selection.
    void setItems(QList<FoldItem> items);
    void setLook(FoldViewStyle style, FoldIconSize size);
    // Blurs pictures and names and hides the tooltips, for privacy.
    void setBlurred(bool blurred);
    // A portal's items offer no Rename and no Move to Trash.
    void setPortal(bool portal);
    // The fold's display name, for the accessible name "Files in …".
    void setFoldName(const QString& name);
    // Keeps the bottom `height` points beside the scroll bar free of it, for what the panel lays
    // over its corner (the resize grip): the scroll bar then ends above it.
    void keepCornerClear(int height);

    const QList<FoldItem>& items() const { return m_items; }
    bool isPortal() const { return m_portal; }
    bool isBlurred() const { return m_blurred; }
    int columns() const { return geometry().columns(); }
    FoldBrowseState& state() { return m_state; }
    ThumbnailGenerator& thumbnails() { return m_thumbnails; }
    std::optional<int> indexOf(const QUrl& url) const;
    // The item's cell or row, and where its name sits, in viewport coordinates.
    QRect itemRect(int index) const;
    QRect nameRect(int index) const;
    std::optional<int> itemAt(const QPoint& viewportPos) const;

    // The Edit menu's Select All and Copy, also reached by their keys.
    void selectAll();
    void copy();
    // The accessibility actions, as the accessible items call them.
    void openItem(const QUrl& url);
    void runAction(const QString& name, const QUrl& url);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // What one laid-out item shows; kept only while it is near the viewport.
    struct Shown {
        int index = 0; // in the list on show; the table is cleared when that list changes
        QPixmap icon;
        QImage thumbnail;
        ThumbnailGenerator::Cancel cancel;
    };
    struct Press {
        QUrl url;
        QPointF at;
        bool dragging = false;
    };

    GridGeometry geometry() const;
    int side() const;
    void relayout();
    void updateShown();
    void forgetShown();
    void scrollToLead();
    void selectionWasChanged();
    void startDrag(const QUrl& url);
    void endDrag();

    FoldBrowseState& m_state;
    ItemAreaActions m_actions;
    ThumbnailGenerator m_thumbnails;
    QList<FoldItem> m_items;
    QList<QUrl> m_urls;
    bool m_synced = false;
    FoldViewStyle m_style = FoldViewStyle::icons;
    FoldIconSize m_size = FoldIconSize::small;
    bool m_blurred = false;
    bool m_portal = false;
    QFont m_font;
    double m_itemHeight = 0;
    // Thumbnails that arrive for an older list or look are dropped.
    quint64 m_generation = 0;
    QHash<QUrl, Shown> m_shown;
    GridGeometry::Range m_shownRange;
    std::optional<Press> m_press;
    bool m_swallowRelease = false;
};
