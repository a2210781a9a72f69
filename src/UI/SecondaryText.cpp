/*
 * Gives a label a text colour derived from its parent's palette, and an event filter derives it
 * again when the label's palette or parent changes.
 */
#include "UI/SecondaryText.h"

#include "UI/FoldView/PanelColors.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>

namespace
{

// Derives the label's colour from its parent's, since its own palette holds the derived one.
void tint(QWidget& label)
{
    const QPalette source = label.parentWidget() ? label.parentWidget()->palette() : QApplication::palette(&label);
    const QColor colour = PanelColors::secondaryLabel(source);
    // setPalette sends another PaletteChange through the filter back to here; stopping at an equal
    // colour ends that loop.
    if (label.palette().color(QPalette::WindowText) == colour)
        return;
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, colour);
    label.setPalette(palette);
}

class Follower : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
            tint(*static_cast<QWidget*>(watched));
        return false;
    }
};

} // namespace

namespace SecondaryText
{

void apply(QLabel& label)
{
    // The label owns its follower, which is deleted with it.
    label.installEventFilter(new Follower(&label));
    tint(label);
}

} // namespace SecondaryText
