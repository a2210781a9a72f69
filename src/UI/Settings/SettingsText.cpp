/*
 * Creates the wrapped plain-text labels that sections use for notes and explanations, and updates
 * text fields without disturbing someone typing.
 */
#include "UI/Settings/SettingsText.h"

#include "UI/SecondaryText.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace SettingsText
{

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    QFont callout = label->font();
    // One point below the label's own font, so 10 becomes 9 and a larger font keeps the same
    // distance.
    callout.setPointSizeF(callout.pointSizeF() - 1);
    label->setFont(callout);
    SecondaryText::apply(*label);
    return label;
}

// The caption is a child of the returned block, so hiding or deleting the block takes both texts
// along.
QWidget* explained(const QString& title, const QString& text, QWidget* parent)
{
    auto* block = new QWidget(parent);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    auto* heading = new QLabel(block);
    heading->setTextFormat(Qt::PlainText);
    heading->setText(title);
    heading->setWordWrap(true);
    layout->addWidget(heading);
    layout->addWidget(caption(text, block));
    return block;
}

void redraw(QLineEdit& field, const QString& text)
{
    // Returning here also keeps the selection and the undo history, which setText() would clear.
    if (field.text() == text)
        return;
    field.setText(text);
    // A field nobody is typing in shows the beginning of a text too long for it.
    if (!field.hasFocus())
        field.setCursorPosition(0);
}

} // namespace SettingsText
