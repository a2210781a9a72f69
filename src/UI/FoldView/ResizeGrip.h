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
    static constexpr int side = 16;
    // Between the grip and the panel's edges.
    static constexpr int inset = 2;
    // The corner the grip takes, inset included, which nothing else that takes clicks may cover.
    static constexpr int footprint = side + 2 * inset;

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
