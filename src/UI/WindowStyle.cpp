#include "UI/WindowStyle.h"

#include <QLayout>
#include <QWidget>

namespace WindowStyle
{

void titledAndClosable(QWidget& window, const QString& title)
{
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window.setWindowTitle(title);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    // A fixed size also tells the window manager that the window cannot be resized.
    if (QLayout* layout = window.layout())
        layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace WindowStyle
