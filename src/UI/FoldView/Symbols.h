#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

class QPainter;

// The symbols the fold panels show, drawn with paths so that no icon theme is needed.
namespace Symbols
{

// Draws the symbol called `name` centred in `rect`, in `colour`; answers false for a name it
// does not know, drawing nothing.
bool paint(const QString& name, QPainter& painter, const QRectF& rect, const QColor& colour);
// The same through a pixmap kept for the symbol's name, size and colour, for views that paint
// the same symbols again at every showing.
bool paintKept(const QString& name, QPainter& painter, const QRectF& rect, const QColor& colour);

} // namespace Symbols

// A symbol as a widget, optionally turned about its centre.
class SymbolView : public QWidget
{
    Q_OBJECT

public:
    SymbolView(QString name, QSize size, QWidget* parent = nullptr);

    void setColour(const QColor& colour);
    // Degrees clockwise.
    void setRotation(double degrees);
    double rotation() const { return m_rotation; }
    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    QSize m_size;
    QColor m_colour;
    double m_rotation = 0;
};
