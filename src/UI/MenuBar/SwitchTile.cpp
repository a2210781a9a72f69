/*
 * Paints a tile button from one content value: symbol and shortcut share the top row, with title
 * and state below. New content updates the enabled flag and the accessible texts, then asks for
 * layout and repaint. The size hint and the painting rely on the same spacing constants and fonts,
 * so a change to the rows has to be made in both.
 */
#include "UI/MenuBar/SwitchTile.h"

#include "UI/FoldView/PanelColors.h"
#include "UI/FoldView/Symbols.h"
#include "UI/MenuBar/PanelFonts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace
{

constexpr int padding = 10;
constexpr int symbolSide = 22;
constexpr int rowGap = 8; // between the symbol row and the texts
constexpr int textGap = 1; // between title and state

QFont titleFont()
{
    return PanelFonts::system(12, QFont::DemiBold);
}

QFont stateFont()
{
    return PanelFonts::system(10);
}

QFont shortcutFont()
{
    return PanelFonts::monospaced(10, QFont::Medium);
}

} // namespace

SwitchTile::SwitchTile(QWidget* parent)
    : QAbstractButton(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
}

void SwitchTile::setContent(const SwitchTileContent& content)
{
    // Equal content stops here, so a caller may pass the same value again without causing a new
    // layout or repaint.
    if (content == m_content)
        return;
    m_content = content;
    setEnabled(content.enabled);
    setAccessibleName(content.accessibleName());
    setAccessibleDescription(content.accessibleDescription());
    updateGeometry();
    update();
}

QSize SwitchTile::sizeHint() const
{
    // Adds up the rows that paintEvent lays out: 10 + 22 + 8 + 1 + 10 makes 51, plus the heights
    // of the two fonts.
    const int height = padding + symbolSide + rowGap + QFontMetrics(titleFont()).height() + textGap
        + QFontMetrics(stateFont()).height() + padding;
    return { 120, height };
}

void SwitchTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Set before anything is drawn, so the fill, symbol and texts all fade together.
    if (!isEnabled())
        painter.setOpacity(0.5);

    const QPalette& colours = palette();
    const bool on = m_content.on;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 12, 12);
    // The fill's own alpha is scaled rather than replaced: 0.10 would become 0.06.
    QColor resting = PanelColors::quaternaryFill(colours);
    resting.setAlphaF(resting.alphaF() * 0.6f);
    painter.fillPath(shape, on ? PanelColors::accent(colours) : resting);
    if (hasFocus()) {
        painter.setPen(QPen(PanelColors::focusRing(colours), 2));
        painter.drawPath(shape);
    }

    const QColor white(Qt::white);
    const QColor primary = on ? white : colours.color(QPalette::WindowText);
    const QRect inner = rect().adjusted(padding, padding, -padding, -padding);

    const QRect symbolBox(inner.left(), inner.top(), symbolSide, symbolSide);
    // Drawn at 16 of the box's 22, as a 16-point symbol fills its frame.
    const QRectF symbolRect = QRectF(symbolBox).adjusted(3, 3, -3, -3);
    Symbols::paint(m_content.symbol, painter, symbolRect, on ? white : PanelColors::accent(colours));

    painter.setFont(shortcutFont());
    painter.setPen(on ? PanelColors::faded(white, 0.75) : PanelColors::secondaryLabel(colours));
    painter.drawText(QRect(inner.left(), inner.top(), inner.width(), symbolSide), Qt::AlignRight | Qt::AlignVCenter,
        m_content.shortcut);

    const QFontMetrics titleMetrics(titleFont());
    const int titleTop = inner.top() + symbolSide + rowGap;
    painter.setFont(titleFont());
    painter.setPen(primary);
    painter.drawText(QRect(inner.left(), titleTop, inner.width(), titleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, titleMetrics.elidedText(m_content.title, Qt::ElideRight, inner.width()));

    // The state shrinks to 80% of its size before it is cut short.
    QFont state = stateFont();
    const int full = QFontMetrics(state).horizontalAdvance(m_content.state);
    // With 100 pixels of room, a text 110 wide gets a factor of about 0.91, while one 200 wide
    // would need 0.5, is held at 0.8 and loses its end to the elision below. The result is cut to
    // whole pixels and does not go under 8.
    if (full > inner.width())
        state.setPixelSize(std::max(8, int(state.pixelSize() * std::max(0.8, double(inner.width()) / full))));
    const QFontMetrics stateMetrics(state);
    painter.setFont(state);
    painter.setPen(on ? PanelColors::faded(white, 0.85) : PanelColors::secondaryLabel(colours));
    // The box keeps the height of the unshrunk font, so a smaller state text stays centred on the
    // same line.
    painter.drawText(QRect(inner.left(), titleTop + titleMetrics.height() + textGap, inner.width(),
                         QFontMetrics(stateFont()).height()),
        Qt::AlignLeft | Qt::AlignVCenter, stateMetrics.elidedText(m_content.state, Qt::ElideRight, inner.width()));
}
