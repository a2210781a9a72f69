/*
 * Paints a flat symbol button and rebuilds its menu through the given callback each time the menu
 * is about to open.
 */
#include "UI/FoldView/FoldMenuButton.h"

#include <QMenu>
#include <QPainter>

FoldMenuButton::FoldMenuButton(std::function<void(QMenu&)> fill, PaintSymbol paintSymbol, QWidget* parent)
    : QToolButton(parent)
    , m_fill(std::move(fill))
    , m_paintSymbol(std::move(paintSymbol))
{
    setFixedSize(28, 28);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setPopupMode(QToolButton::InstantPopup);
    setToolTip(QStringLiteral("Fold Actions"));
    auto* menu = new QMenu(this);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        // Without the clear, each opening would add another set of entries below the old ones.
        // m_fill is called unchecked, so it must be set.
        menu->clear();
        m_fill(*menu);
    });
    setMenu(menu);
}

void FoldMenuButton::setFoldName(const QString& name)
{
    setAccessibleName(QStringLiteral("Actions for ") + name);
}

void FoldMenuButton::paintEvent(QPaintEvent*)
{
    // Drawn whole here: the style would add a frame and the menu arrow.
    if (!m_paintSymbol)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor colour = palette().color(QPalette::WindowText);
    colour.setAlphaF(isDown() ? 0.85 : 0.6);
    QRectF box(0, 0, 18, 18);
    // In the 28 by 28 button this leaves a margin of 5 on each side.
    box.moveCenter(QRectF(rect()).center());
    m_paintSymbol(QStringLiteral("ellipsis.circle"), painter, box, colour);
}
