/*
 * Lays out a warning symbol beside a wrapping label, and lets setNote() decide both the text and
 * whether the widget shows.
 */
#include "UI/Settings/WarningNote.h"

#include "UI/FoldView/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>

namespace
{

// The warning colour of the symbol, the same in both schemes.
const QColor warning(232, 160, 0);

} // namespace

WarningNote::WarningNote(Size size, QWidget* parent)
    : QWidget(parent)
    , m_text(new QLabel(this))
{
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    if (size == Size::callout) {
        QFont callout = m_text->font();
        // One point below the label's own font, so 10 points become 9.
        callout.setPointSizeF(callout.pointSizeF() - 1);
        m_text->setFont(callout);
    }
    const int side = size == Size::callout ? 14 : 16;
    auto* symbol = new SymbolView(QStringLiteral("exclamationmark.triangle"), QSize(side, side), this);
    symbol->setColour(warning);
    line->addWidget(symbol, 0, Qt::AlignTop);
    line->addWidget(m_text, 1);
    // Stays hidden until setNote() is given a value.
    hide();
}

// Whether there is a value decides visibility, not the text's length: an empty string still shows
// the symbol, while no value clears the text and hides the widget.
void WarningNote::setNote(const std::optional<QString>& note)
{
    m_text->setText(note.value_or(QString()));
    setAccessibleName(note.value_or(QString()));
    setVisible(note.has_value());
}

QString WarningNote::text() const
{
    return m_text->text();
}
