#pragma once

#include "App/TidyPreviewController.h"

#include <QWidget>

class PlannedMoveModel;
class QLabel;
class QListView;
class QPushButton;
class QTextEdit;

// The window "Tidy Desktop": draws its controller's screen (the planned moves in one list, the
// report with its problems, a message) and hands button presses, Return, Enter and Escape to it.
// 520 wide; its height follows what it shows.
class TidyPreviewWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int windowWidth = 520;
    static constexpr int margin = 20;
    static constexpr int listHeight = 260;
    static constexpr int problemsMaximumHeight = 160;

    // Takes `controller` as its child.
    explicit TidyPreviewWindow(TidyPreviewController* controller, QWidget* parent = nullptr);

    TidyPreviewController& controller() const { return *m_controller; }
    QListView& movesView() const { return *m_moves; }
    // The buttons shown now, in order.
    const QList<QPushButton*>& buttons() const { return m_buttons; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void present();

    TidyPreviewController* m_controller;
    PlannedMoveModel* m_model;
    QLabel* m_headline;
    QLabel* m_text;
    QListView* m_moves;
    QLabel* m_problemsHeading;
    QTextEdit* m_problems;
    QWidget* m_buttonRow;
    QList<QPushButton*> m_buttons;
};
