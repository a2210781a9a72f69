#pragma once

#include <QPointF>

#include <optional>

// Tells a click, a double-click and a drag on a fold header apart. The first click of a double
// click toggles on its release, the second press renames, and later clicks of the series do
// nothing more; a press that moves more than 3 points moves the panel instead.
class HeaderPress
{
public:
    enum class Action { none, click, doubleClick, startMove };

    static constexpr double moveThreshold = 3;

    // `clickCount` is the press's number in its series of clicks, 1 for a single click.
    Action press(int clickCount, QPointF position);
    Action drag(QPointF position);
    Action release(int clickCount);

private:
    std::optional<QPointF> m_press;
};
