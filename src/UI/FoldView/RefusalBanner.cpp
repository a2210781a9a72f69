/*
 * Sets a symbol beside wrapping text and paints the background itself, clipped to the path
 * outline() returns. The path is asked for on every paint, so a resized banner gets a fresh one.
 */
#include "UI/FoldView/RefusalBanner.h"

#include "UI/FoldView/PanelColors.h"
#include "UI/FoldView/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

RefusalBanner::RefusalBanner(QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(text, this))
{
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* symbol = new SymbolView(QStringLiteral("nosign"), QSize(16, 16), this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(6);
    // Top alignment keeps the symbol beside the first line when the text wraps.
    row->addWidget(symbol, 0, Qt::AlignTop);
    row->addWidget(m_label, 1);
}

void RefusalBanner::paintEvent(QPaintEvent*)
{
    // Opaque, so the items beneath do not show through; a divider along the top.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before both fills, so the divider is cut at the corners as well.
    painter.setClipPath(outline());
    painter.fillRect(rect(), PanelColors::window(palette()));
    painter.fillRect(QRect(0, 0, width(), 1), PanelColors::separator(palette()));
}
