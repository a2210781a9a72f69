/*
 * Lays out a section as an optional heading, a painted box with the rows, and an optional footer
 * below it. Sections normally start with filling(), then create their controls as children of
 * box() and hand them to addRow().
 */
#include "UI/Settings/SettingsGroup.h"

#include "UI/FoldView/PanelColors.h"
#include "UI/Settings/SettingsText.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace
{

// The box behind a section's rows: lighter than the window in a light scheme, a shade lifted
// from it in a dark one, outlined like a separator.
class GroupBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QPalette& colours = palette();
        const QColor window = colours.color(QPalette::Window);
        // The scheme is judged by the window colour itself, so it follows whatever palette is set.
        const bool dark = window.lightnessF() < 0.5;
        QColor fill = colours.color(QPalette::Base);
        if (dark) {
            const QColor text = colours.color(QPalette::WindowText);
            // Mixes 92 % window with 8 % text colour: a channel of 0.2 under white text becomes
            // 0.184 + 0.08 = 0.264, slightly lighter than the window.
            fill = QColor::fromRgbF(window.redF() * 0.92f + text.redF() * 0.08f,
                window.greenF() * 0.92f + text.greenF() * 0.08f, window.blueF() * 0.92f + text.blueF() * 0.08f);
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(PanelColors::faded(colours.color(QPalette::WindowText), 0.12), 1));
        painter.setBrush(fill);
        // Half a unit of inset keeps the whole outline inside: at a width of 100 the rectangle
        // runs from 0.5 to 99.5, and the pen of width 1 covers 0 to 100.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    }
};

} // namespace

// m_rows is installed on m_box, so m_box must stay declared before it.
SettingsGroup::SettingsGroup(const std::optional<QString>& title, QWidget* parent)
    : QWidget(parent)
    , m_box(new GroupBox(this))
    , m_rows(new QVBoxLayout(m_box))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    if (title) {
        auto* heading = new QLabel(this);
        heading->setTextFormat(Qt::PlainText);
        heading->setText(*title);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        heading->setContentsMargins(padding / 2, 0, 0, 0);
        layout->addWidget(heading);
    }
    layout->addWidget(m_box);
    m_rows->setContentsMargins(padding, padding, padding, padding);
    m_rows->setSpacing(8);
}

// The section must not have a layout yet, since a widget takes only one.
SettingsGroup* SettingsGroup::filling(QWidget& section, const std::optional<QString>& title)
{
    auto* layout = new QVBoxLayout(&section);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* group = new SettingsGroup(title, &section);
    layout->addWidget(group);
    return group;
}

void SettingsGroup::addRow(QWidget* row)
{
    m_rows->addWidget(row);
}

void SettingsGroup::addRow(QLayout* row)
{
    m_rows->addLayout(row);
}

// Appends to the outer layout, so the text lands below the box. Each call adds another label and
// replaces none.
void SettingsGroup::setFooter(const QString& text)
{
    QLabel* footer = SettingsText::caption(text, this);
    footer->setContentsMargins(padding / 2, 0, padding / 2, 0);
    layout()->addWidget(footer);
}
