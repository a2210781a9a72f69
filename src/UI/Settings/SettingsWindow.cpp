#include "UI/Settings/SettingsWindow.h"

#include "UI/Settings/SettingsView.h"
#include "UI/WindowStyle.h"

#include <QCloseEvent>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// Room left for the window's title bar and frame, which the window manager adds.
constexpr int frameAllowance = 64;

} // namespace

SettingsWindow::SettingsWindow(const SettingsContext& context, std::function<void()> closed, QWidget* parent)
    : QWidget(parent)
    , m_scroll(new QScrollArea(this))
    , m_view(new SettingsView(context))
    , m_closed(std::move(closed))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The keyboard goes through the controls; the area only follows it to keep them in view.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view keeps the size of its content, which fit() gives it: wrapped captions would
    // otherwise ask for more room than their columns need.
    m_view->layout()->setSizeConstraint(QLayout::SetNoConstraint);
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll);
    WindowStyle::titledAndClosable(*this, QStringLiteral("Brimcove Settings"));
    // The scroll area hides the content's size from the layout: the window sizes itself instead.
    layout->setSizeConstraint(QLayout::SetDefaultConstraint);
    m_view->installEventFilter(this);
    fit();
}

bool SettingsWindow::scrolls() const
{
    return contentSize().height() > m_scroll->viewport()->height();
}

void SettingsWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted() && m_closed)
        m_closed();
}

bool SettingsWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Rows come and go as settings change; the window follows once the content has settled.
    if (watched == m_view && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, &SettingsWindow::fit, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void SettingsWindow::showEvent(QShowEvent* event)
{
    fit();
    QWidget::showEvent(event);
}

QSize SettingsWindow::contentSize() const
{
    // Wrapped captions make the columns' height depend on their width.
    QSize content = m_view->sizeHint();
    content.setHeight(std::max(content.height(), m_view->heightForWidth(content.width())));
    return content;
}

void SettingsWindow::fit()
{
    const QSize content = contentSize();
    if (m_view->size() != content)
        m_view->resize(content);
    int height = content.height();
    int width = content.width();
    if (const QScreen* shown = screen()) {
        const int room = std::max(shown->availableGeometry().height() - frameAllowance, 200);
        if (height > room) {
            height = room;
            width += m_scroll->verticalScrollBar()->sizeHint().width();
        }
    }
    if (size() != QSize(width, height))
        setFixedSize(width, height);
}
