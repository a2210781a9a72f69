#pragma once

#include "Settings/ShortcutRows.h"

#include <QWidget>

#include <functional>

class AppModel;
class QLabel;
class QPushButton;
class WarningNote;

// One shortcut recorder: the label on the leading side and, on the trailing side, a button with
// the combination or, while it records, "Press Shortcut…" and "Cancel"; below, the refusal
// note while recording and the role's registration failure. The button does what the row it
// was drawn from says.
class ShortcutRecorder : public QWidget
{
    Q_OBJECT

public:
    explicit ShortcutRecorder(std::function<void(const RecorderRow& row)> press, QWidget* parent = nullptr);

    void setRow(const RecorderRow& row);
    const RecorderRow& row() const { return m_row; }
    QPushButton& button() const { return *m_button; }

    // What the recorders read of the model.
    static RecorderState stateOf(const AppModel& model);
    // Starts recording for the row's role, or stops the recording it shows.
    static void press(AppModel& model, const RecorderRow& row);
    // Calls `refresh` on `receiver` whenever anything a recorder shows changes.
    static void follow(AppModel& model, QObject* receiver, const std::function<void()>& refresh);

private:
    std::function<void(const RecorderRow&)> m_press;
    RecorderRow m_row;
    QLabel* m_label;
    QLabel* m_prompt;
    QPushButton* m_button;
    WarningNote* m_note;
    WarningNote* m_error;
};
