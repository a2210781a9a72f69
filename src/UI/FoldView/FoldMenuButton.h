#pragma once

#include <QToolButton>

#include <functional>

class QMenu;

// The actions button at the end of a fold's header: a borderless circle of dots whose menu is
// filled afresh each time it opens, so it always shows the current values.
class FoldMenuButton : public QToolButton
{
    Q_OBJECT

public:
    using PaintSymbol = std::function<void(const QString& name, QPainter&, const QRectF&, const QColor&)>;

    FoldMenuButton(std::function<void(QMenu&)> fill, PaintSymbol paintSymbol, QWidget* parent = nullptr);

    void setFoldName(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void(QMenu&)> m_fill;
    PaintSymbol m_paintSymbol;
};
