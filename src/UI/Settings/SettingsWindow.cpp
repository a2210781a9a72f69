#include "UI/Settings/SettingsWindow.h"

#include "UI/Settings/SettingsView.h"
#include "UI/WindowStyle.h"

#include <QCloseEvent>
#include <QVBoxLayout>

SettingsWindow::SettingsWindow(const SettingsContext& context, std::function<void()> closed, QWidget* parent)
    : QWidget(parent)
    , m_view(new SettingsView(context, this))
    , m_closed(std::move(closed))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    WindowStyle::titledAndClosable(*this, QStringLiteral("Brimcove Settings"));
}

void SettingsWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted() && m_closed)
        m_closed();
}
