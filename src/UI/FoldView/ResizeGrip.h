#pragma once

#include "FoldView/GripDrag.h"

#include <QWidget>

#include <functional>

// The 16-point square in a panel's bottom-right corner that resizes the panel's window from that
// corner within the window's limits, its top-left corner fixed; reports once when a resize ends.
class ResizeGrip : public QWidget
{
    Q_OBJECT

public:
    explicit ResizeGrip(QWidget* parent = nullptr);

    std::function<void()> onEnd = [] {};

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    GripDrag m_drag;
};
