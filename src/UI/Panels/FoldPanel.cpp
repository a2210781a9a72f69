#include "UI/Panels/FoldPanel.h"

#include "Panels/DragFan.h"
#include "UI/FileIcons.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDrag>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWindow>

namespace
{
QPainterPath roundedPath(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, FoldPanel::cornerRadius, FoldPanel::cornerRadius);
    return path;
}
} // namespace

FoldPanel::FoldPanel(const Fold& fold, const Rect& frame, WindowSystem windows, PreviewPort preview, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , runDrag([](QDrag& drag) { return drag.exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction); })
    , m_windows(std::move(windows))
    , m_foldID(fold.id())
    , m_preview(m_state, std::move(preview),
          PreviewControl::Panel {
              [this] { return m_level; },
              [this] { makeKey(); },
              [this] { onPreviewLeft(); },
          })
{
    setWindowTitle(fold.name);
    // Shown by the controller without taking the keyboard; a click still makes it key.
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_translucent = m_windows.compositing && m_windows.compositing();
    setAttribute(Qt::WA_TranslucentBackground, m_translucent);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    setGeometry(m_windows.toNative(frame));
    winId();
    windowHandle()->installEventFilter(this);
    m_windows.applyLevel(windowHandle(), m_level);
}

FoldPanel::~FoldPanel()
{
    // The content reads the browse state until it is gone; children would outlive the state.
    delete m_content.data();
}

void FoldPanel::setContent(QWidget* content)
{
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    if (content)
        layout()->addWidget(content);
}

void FoldPanel::setLevel(int level)
{
    m_level = level;
    m_windows.applyLevel(windowHandle(), level);
}

void FoldPanel::orderFront()
{
    if (!isVisible())
        show();
    m_windows.raiseInLayer(windowHandle());
}

void FoldPanel::orderOut()
{
    hide();
}

void FoldPanel::makeKey(uint32_t time)
{
    m_windows.makeKey(windowHandle(), time);
}

bool FoldPanel::isKey() const
{
    return windowHandle() && QGuiApplication::focusWindow() == windowHandle();
}

Rect FoldPanel::frame() const
{
    return m_windows.fromNative(geometry());
}

void FoldPanel::setFrame(const Rect& frame, bool animate)
{
    const QRect target = m_windows.toNative(frame);
    if (m_animation) {
        m_animation->stop();
        delete std::exchange(m_animation, nullptr);
    }
    if (!animate) {
        setGeometry(target);
        return;
    }
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(int(animationResizeTime.count()));
    m_animation->setStartValue(geometry());
    m_animation->setEndValue(target);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { setGeometry(value.toRect()); });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        m_animation->deleteLater();
        m_animation = nullptr;
        Q_EMIT frameAnimationFinished();
    });
    m_animation->start();
}

bool FoldPanel::isAnimatingFrame() const
{
    return m_animation != nullptr;
}

void FoldPanel::startUserMove()
{
    Q_EMIT userMoveStarted();
    if (windowHandle())
        windowHandle()->startSystemMove();
}

void FoldPanel::moveCaretToEnd()
{
    QTimer::singleShot(0, this, [this] {
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!field || field->window() != this)
            return;
        field->deselect();
        field->setCursorPosition(int(field->text().size()));
    });
}

bool FoldPanel::isTextField(QWidget* widget) const
{
    for (; widget && widget != this; widget = widget->parentWidget()) {
        if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QTextEdit*>(widget)
            || qobject_cast<QPlainTextEdit*>(widget))
            return true;
    }
    return false;
}

bool FoldPanel::beginDrag(const QList<QUrl>& urls)
{
    if (m_state.dragging() || urls.isEmpty() || !m_content || !m_dragPosition)
        return false;
    m_state.setDragging(true);
    QPixmap image(DragFan::imageSize(urls.size()) * devicePixelRatioF());
    image.setDevicePixelRatio(devicePixelRatioF());
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        // The first icon on top, the others fanned out beneath it; from the fifth on they lie
        // under the fifth, so drawing it is enough.
        for (qsizetype i = std::min<qsizetype>(urls.size(), DragFan::lastStep + 1) - 1; i >= 0; --i) {
            const QIcon icon = FileIcons::forFile(urls.at(i));
            icon.paint(&painter, QRect(DragFan::offset(i), QSize(DragFan::iconSize, DragFan::iconSize)));
        }
    }
    auto* files = new QMimeData;
    files->setUrls(urls);
    // Qt reads the data from the drag after exec returns, for the target's request, and deletes
    // the drag itself later.
    auto* drag = new QDrag(this);
    drag->setMimeData(files);
    drag->setPixmap(image);
    drag->setHotSpot(DragFan::hotSpot());
    const QPointer<FoldPanel> alive(this);
    // The drop target moved or copied the items itself; nothing is deleted here.
    runDrag(*drag);
    if (!alive)
        return true;
    m_dragPosition.reset();
    m_state.setDragging(false);
    Q_EMIT dragEnded();
    return true;
}

bool FoldPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose) {
        // A window manager that handles an earlier hide late erases the states written before
        // this show; once on screen the panel asks for them again.
        const bool exposed = windowHandle()->isExposed();
        if (exposed && !m_exposed)
            m_windows.applyLevel(windowHandle(), m_level);
        m_exposed = exposed;
    } else if (watched == windowHandle() && event->type() == QEvent::MouseMove) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->buttons() & Qt::LeftButton)
            m_dragPosition = mouse->position().toPoint();
        else
            m_dragPosition.reset();
    } else if (watched == windowHandle()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        m_dragPosition.reset();
    }

    // A second press arrives as a double click.
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (watched == windowHandle() && press && m_state.renaming()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!isTextField(childAt(mouse->position().toPoint())))
            onClickOutsideField();
    }
    // The click is delivered either way, so the click that commits a rename still selects.
    return false;
}

void FoldPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        onCancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FoldPanel::closeEvent(QCloseEvent* event)
{
    m_state.setRenaming(std::nullopt);
    m_preview.handBack();
    event->accept();
}

void FoldPanel::showEvent(QShowEvent* event)
{
    // Before the window is mapped: the window manager dropped the states when it was hidden.
    if (!event->spontaneous())
        m_windows.applyLevel(windowHandle(), m_level);
    QWidget::showEvent(event);
}

void FoldPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(QPalette::Window);
    if (m_translucent)
        fill.setAlphaF(0.86f);
    painter.fillPath(roundedPath(QRectF(rect())), fill);
}

void FoldPanel::resizeEvent(QResizeEvent* event)
{
    // Without a compositor the surface is opaque: the corners are cut out of the window.
    if (!m_translucent)
        setMask(QRegion(roundedPath(QRectF(rect())).toFillPolygon().toPolygon()));
    QWidget::resizeEvent(event);
    Q_EMIT resized();
}

void FoldPanel::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    Q_EMIT moved();
}

void FoldPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            Q_EMIT becameKey();
        else
            Q_EMIT resignedKey();
    }
    QWidget::changeEvent(event);
}
