#pragma once

#include "UI/AlertContent.h"

#include <QDialog>

class QLineEdit;

// The small modal dialog of alerts and questions: a title, a detail and the buttons in the
// given order, all as plain text. It answers exactly once, with the index of a button.
class AlertDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AlertDialog(AlertContent content, QWidget* parent = nullptr);

    const AlertContent& content() const { return m_content; }
    // The prompt's text field, when the content asks for one.
    QLineEdit* field() const { return m_field; }

    // Escape (when bound), window close and every other way out land here with their answer.
    void reject() override;

Q_SIGNALS:
    void answered(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void answer(int index);

    AlertContent m_content;
    QLineEdit* m_field = nullptr;
    bool m_answered = false;
};
