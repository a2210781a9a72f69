/*
 * Draws an AlertContent as a modal dialog and turns clicks, keys and window closing into one
 * button index. All of them end in answer(), which lets only the first through, hides the dialog
 * and then emits answered(). The indexes come from the content, so the dialog decides none itself.
 */
#include "UI/AlertDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Without this the label would guess the format and draw text that looks like HTML as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

AlertDialog::AlertDialog(AlertContent content, QWidget* parent)
    : QDialog(parent)
    , m_content(std::move(content))
{
    setWindowTitle(QStringLiteral("Brimcove"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* title = plainLabel(m_content.title, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    if (!m_content.detail.isEmpty())
        layout->addWidget(plainLabel(m_content.detail, this));
    if (m_content.field) {
        m_field = new QLineEdit(this);
        m_field->setFixedSize(260, 24);
        m_field->setPlaceholderText(*m_content.field);
        m_field->setAccessibleName(*m_content.field);
        layout->addWidget(m_field);
        // Typing goes to the field from the start.
        m_field->setFocus();
    }

    auto* row = new QHBoxLayout;
    row->addStretch();
    for (int i = 0; i < m_content.buttons.size(); ++i) {
        auto* button = new QPushButton(m_content.buttons[i], this);
        // Only the first button takes Return; a focused other button must not steal it.
        button->setAutoDefault(false);
        button->setDefault(i == m_content.returnAnswer);
        connect(button, &QPushButton::clicked, this, [this, i] { answer(i); });
        row->addWidget(button);
    }
    layout->addLayout(row);
}

void AlertDialog::reject()
{
    // QDialog::reject() is not called: a dismissal is an answer too, so the dialog's result is
    // Accepted even here.
    answer(m_content.closeAnswer);
}

void AlertDialog::keyPressEvent(QKeyEvent* event)
{
    if (const auto index = m_content.answerForKey(event->key())) {
        answer(*index);
        return;
    }
    // Escape that answers nothing does nothing, rather than closing the dialog.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AlertDialog::answer(int index)
{
    if (m_answered)
        return;
    // Set before done(), so a second answer triggered while the dialog closes is dropped.
    m_answered = true;
    done(QDialog::Accepted);
    // Comes last, when the dialog is already hidden, so a receiver can go on to other windows.
    Q_EMIT answered(index);
}
