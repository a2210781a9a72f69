#pragma once

#include <QObject>

#include <cstdint>
#include <functional>

class QWindow;

// Gives a window the keyboard as of an input's X time once the window is on screen. The window
// manager weighs that time against the window the user was in; a request made before the window
// is mapped would go out without it.
class KeyWhenShown : public QObject
{
    Q_OBJECT

public:
    using MakeKey = std::function<void(QWindow* window, std::uint32_t time)>;

    // At once when `window` is exposed, else at its first exposure.
    static void request(QWindow* window, std::uint32_t time, MakeKey makeKey);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyWhenShown(QWindow* window, std::uint32_t time, MakeKey makeKey);

    QWindow* m_window;
    std::uint32_t m_time;
    MakeKey m_makeKey;
};
