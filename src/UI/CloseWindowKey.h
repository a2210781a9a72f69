#pragma once

#include <QObject>

class QWidget;

// Control-W (the platform's Close key) closes the active window of ours that a user can close
// from its title bar. Text fields already take undo, redo, cut, copy, paste and select-all
// from Qt; this is the one editing-menu key they lack. Dialogs and frameless panels are
// left alone: they have no close button, so the key does nothing there.
class CloseWindowKey : public QObject
{
    Q_OBJECT

public:
    // Watches every key press of the application while it exists.
    explicit CloseWindowKey(QObject* parent = nullptr);

    // Whether the key closes `window` (a top-level widget).
    static bool closes(const QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
