/*
 * Paints a symbol centred in a fixed square, with a ring around it while the button has the
 * keyboard focus.
 */
#include "UI/Settings/SymbolButton.h"

#include "UI/FoldView/Symbols.h"

#include <QPainter>

SymbolButton::SymbolButton(QString symbol, int side, QWidget* parent)
    : QToolButton(parent)
    , m_symbol(std::move(symbol))
{
    setFixedSize(side, side);
    setAutoRaise(true);
}

void SymbolButton::paintEvent(QPaintEvent*)
{
    // Drawn whole here: the style would add a frame and, with a menu, its arrow.
    QPainter painter(this);
    // An enabled button uses the active colours even in an inactive window.
    QColor colour = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    colour.setAlphaF(isDown() ? 0.9 : 0.65);
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        // The inset of 1 leaves room for the outer half of the pen, 0.75, which the widget's edge
        // would otherwise cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
    }
    QRectF box(0, 0, 18, 18);
    box.moveCenter(QRectF(rect()).center());
    Symbols::paint(m_symbol, painter, box, colour);
}
