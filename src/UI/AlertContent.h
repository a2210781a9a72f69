#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What one alert or question shows and which button each way of dismissing it answers,
// decided apart from the dialog that draws it.
struct AlertContent {
    QString title;
    QString detail;
    // Button titles as handed to the buttons, in order; `&` is doubled so it shows as written
    // instead of marking a shortcut letter.
    QStringList buttons;
    // Escape answers a "Cancel" button wherever there is one, else the last button when there
    // are three or more, else nothing.
    std::optional<int> escapeAnswer;
    // Return always answers the first button.
    int returnAnswer = 0;
    // Closing the window answers the cancel button: the one Escape answers, else the last.
    int closeAnswer = 0;
    // A text field under the detail, for a prompt: its placeholder, also its accessible name.
    std::optional<QString> field;

    // An informational alert: one "OK" button.
    static AlertContent message(const QString& title, const QString& detail);
    // A question with `buttons` in order; none gives the single "OK" button of a message.
    static AlertContent question(const QString& title, const QString& detail, const QStringList& buttons);

    // The answer a key gives, or none when the key answers nothing (a Qt::Key value).
    std::optional<int> answerForKey(int key) const;

    bool operator==(const AlertContent&) const = default;
};
