/*
 * Shows one item at a time as a picture, as text, or as a card of icon and facts. Items come
 * through the callbacks in m_source, and m_index says which is current; reloadData clamps that
 * index and hands over to showCurrent, which picks the page. Pictures and PDF pages arrive later
 * from a background job. A controller is separate from the source: its begin runs when it takes
 * the window, its end when it is replaced, ordered out or closed. Callers outside hold the
 * closures of port().
 */
#include "UI/Panels/PreviewPanel.h"

#include "Base/FileDescriptor.h"
#include "Base/FileOps.h"
#include "Panels/PreviewContent.h"
#include "UI/FileIcons.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPdfDocument>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWindow>

namespace
{
constexpr QSize pictureSize(960, 720);

// Escape and Space both come out as other, which is why keyPressEvent looks at the raw key again
// for them.
PreviewKey previewKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return PreviewKey::left;
    case Qt::Key_Up:
        return PreviewKey::up;
    case Qt::Key_Right:
        return PreviewKey::right;
    case Qt::Key_Down:
        return PreviewKey::down;
    default:
        return PreviewKey::other;
    }
}

// Off the main thread: a page may hold pictures that take long to draw.
QImage firstPdfPage(const QUrl& file, QSize bounds)
{
    // Declared before the document, so it is destroyed after it: the /proc/self/fd path below
    // names the file only while this descriptor is open.
    const FileDescriptor fd(FileOps::openRegularFile(file));
    if (fd.get() < 0)
        return {};
    // Through the open file: its own path may hold bytes that are not UTF-8.
    QPdfDocument document;
    if (document.load(QStringLiteral("/proc/self/fd/%1").arg(fd.get())) != QPdfDocument::Error::None
        || document.pageCount() < 1)
        return {};
    // A page without area has no proportions to keep, so it counts as not drawable.
    const QSizeF points = document.pagePointSize(0);
    if (points.isEmpty())
        return {};
    // Fits the page inside the bounds, enlarging small ones too: 600 by 800 points in 720 by 540
    // gives 405 by 540 pixels.
    return document.render(0, points.scaled(bounds, Qt::KeepAspectRatio).toSize());
}
} // namespace

// The closures hold a QPointer, which turns null when the panel is destroyed, so they may outlive
// it. The queries then answer false, null, 0 or the normal level.
PreviewPort PreviewPanel::port()
{
    const QPointer<PreviewPanel> self(this);
    PreviewPort port;
    port.exists = [self] { return !self.isNull(); };
    port.setSource = [self](PreviewSource source) {
        if (self)
            self->setSource(std::move(source));
    };
    port.clearSource = [self](const void* owner) {
        if (self)
            self->clearSource(owner);
    };
    port.sourceOwner = [self] { return self ? self->sourceOwner() : nullptr; };
    port.reload = [self] {
        if (self)
            self->reloadData();
    };
    port.currentIndex = [self] { return self ? self->currentPreviewItemIndex() : 0; };
    port.setCurrentIndex = [self](qsizetype index) {
        if (self)
            self->setCurrentPreviewItemIndex(index);
    };
    port.makeKeyAndOrderFront = [self](PreviewController candidate) {
        if (self)
            self->makeKeyAndOrderFront(std::move(candidate));
    };
    port.orderOut = [self] {
        if (self)
            self->orderOut();
    };
    port.isVisible = [self] { return self && self->isVisible(); };
    port.level = [self] { return self ? self->level() : WindowLevel::normal; };
    port.setLevel = [self](int level) {
        if (self)
            self->setLevel(level);
    };
    port.observeResignKey = [self](const void* owner, std::function<void()> handler) {
        if (self)
            self->observeResignKey(owner, std::move(handler));
    };
    return port;
}

PreviewPanel::PreviewPanel(WindowSystem windows, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_windows(std::move(windows))
    , m_pages(new QStackedWidget(this))
    , m_picture(new QLabel)
    , m_text(new QPlainTextEdit)
    , m_cardIcon(new QLabel)
    , m_cardFacts(new QLabel)
{
    setWindowTitle(tr("Preview"));
    resize(720, 540);
    m_picture->setAlignment(Qt::AlignCenter);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // File names may contain what looks like markup; plain text shows it as written.
    m_cardFacts->setTextFormat(Qt::PlainText);
    m_cardFacts->setAlignment(Qt::AlignCenter);
    m_cardIcon->setAlignment(Qt::AlignCenter);
    auto* card = new QWidget;
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->addStretch();
    cardLayout->addWidget(m_cardIcon);
    cardLayout->addWidget(m_cardFacts);
    cardLayout->addStretch();
    // The order matters: showCard finds the card as page 2.
    m_pages->addWidget(m_picture);
    m_pages->addWidget(m_text);
    m_pages->addWidget(card);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    // Keys reach the window first, so the steering panel gets its say before the text view.
    m_text->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);
}

// Starts again at the first item but redraws nothing; the window keeps its old content until
// reloadData.
void PreviewPanel::setSource(PreviewSource source)
{
    m_source = std::move(source);
    m_index = 0;
}

// Compares the owner separately for source, controller and resign handler, so a late call from a
// former owner leaves its successor's in place. The controller is dropped without its end being
// called, and the page shown stays until the next reload.
void PreviewPanel::clearSource(const void* owner)
{
    if (m_source.owner == owner)
        m_source = {};
    if (m_controller.owner == owner)
        m_controller = {};
    if (m_resignOwner == owner) {
        m_resignOwner = nullptr;
        m_onResignKey = {};
    }
}

void PreviewPanel::reloadData()
{
    const qsizetype count = m_source.count ? m_source.count() : 0;
    // With 3 items an index of 5 becomes 2. With none, count - 1 is -1, and the inner max lifts it
    // to 0, since clamp needs an upper bound not below the lower one.
    m_index = std::clamp<qsizetype>(m_index, 0, std::max<qsizetype>(count - 1, 0));
    showCurrent();
}

void PreviewPanel::setCurrentPreviewItemIndex(qsizetype index)
{
    m_index = index;
    reloadData();
}

std::optional<QUrl> PreviewPanel::currentItem() const
{
    // The index is 0 for an empty source too, so itemAt must be able to answer for an item that is
    // not there.
    return m_source.itemAt ? m_source.itemAt(m_index) : std::nullopt;
}

void PreviewPanel::makeKeyAndOrderFront(PreviewController candidate)
{
    // The owner alone decides: when it already has control, the candidate is discarded and begin
    // is not called again.
    if (candidate.owner != m_controller.owner) {
        endControl();
        m_controller = std::move(candidate);
        if (m_controller.begin)
            m_controller.begin();
    }
    // Comes after begin, so a source set there is the one shown.
    reloadData();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    show();
    raise();
    // windowHandle() is null until the native window exists, so both calls have to follow show().
    m_windows.raiseInLayer(windowHandle());
    m_windows.makeKey(windowHandle(), 0);
}

void PreviewPanel::orderOut()
{
    // hide() sends no close event, so closeEvent would not end control here.
    endControl();
    hide();
}

void PreviewPanel::endControl()
{
    // The old controller hands back before anything else changes hands.
    const PreviewController old = std::exchange(m_controller, {});
    if (old.end)
        old.end();
}

void PreviewPanel::setLevel(int level)
{
    m_level = level;
    // Asking for the id creates the native window, without which windowHandle() would be null
    // before the first show.
    winId();
    m_windows.applyLevel(windowHandle(), level);
}

// Holds one handler at a time: a new one replaces whoever was registered, while an empty one
// removes only the caller's own.
void PreviewPanel::observeResignKey(const void* owner, std::function<void()> handler)
{
    if (!handler) {
        if (m_resignOwner == owner) {
            m_resignOwner = nullptr;
            m_onResignKey = {};
        }
        return;
    }
    m_resignOwner = owner;
    m_onResignKey = std::move(handler);
}

void PreviewPanel::showCurrent()
{
    // What was still being drawn for the item shown before is dropped.
    if (m_drawing)
        *m_drawing = true;
    m_drawing.reset();
    const std::optional<QUrl> item = currentItem();
    if (!item) {
        m_picture->clear();
        m_pages->setCurrentWidget(m_picture);
        setWindowTitle(tr("Preview"));
        return;
    }
    const PreviewContent content = PreviewContent::of(*item);
    setWindowTitle(content.name);
    if (content.kind == PreviewContent::Kind::text) {
        m_text->setPlainText(content.text);
        m_pages->setCurrentWidget(m_text);
        return;
    }
    // The icon and the name while the picture is drawn, and for good when it cannot be.
    showCard(content);
    if (content.kind != PreviewContent::Kind::image && content.kind != PreviewContent::Kind::pdf)
        return;
    // A window of 1200 by 600 gives 960 by 600; one without a size yet gets the full limit.
    const QSize bounds = pictureSize.boundedTo(size().isEmpty() ? pictureSize : size());
    const bool pdf = content.kind == PreviewContent::Kind::pdf;
    m_drawing = m_pictures.run(
        [file = content.file, bounds, pdf] {
            // Pictures keep the thumbnails' pixel cap and memory limit, decoded at the size shown.
            return pdf ? firstPdfPage(file, bounds) : ThumbnailGenerator::make(file, bounds);
        },
        [this](QImage picture) {
            m_drawing.reset();
            if (picture.isNull())
                return;
            m_picture->setPixmap(QPixmap::fromImage(picture));
            m_pages->setCurrentWidget(m_picture);
        });
}

void PreviewPanel::showCard(const PreviewContent& content)
{
    m_cardIcon->setPixmap(
        FileIcons::forType(content.iconName, content.genericIconName, content.folder).pixmap(128, 128));
    const QLocale locale;
    QStringList lines { content.name, content.typeName };
    // A negative size means there is none to show, while an empty file still gets its line.
    if (content.size >= 0)
        lines << locale.formattedDataSize(content.size);
    if (content.modified.isValid())
        lines << locale.toString(content.modified, QLocale::LongFormat);
    m_cardFacts->setText(lines.join(QLatin1Char('\n')));
    m_pages->setCurrentWidget(m_pages->widget(2));
}

void PreviewPanel::keyPressEvent(QKeyEvent* event)
{
    const PreviewKey key = previewKey(event->key());
    if (m_source.handleKey && m_source.handleKey(key)) {
        event->accept();
        return;
    }
    const qsizetype count = m_source.count ? m_source.count() : 0;
    // With a single item the arrows have nowhere to go and fall through to the base class.
    if (key != PreviewKey::other && count > 1) {
        const qsizetype step = key == PreviewKey::left || key == PreviewKey::up ? -1 : 1;
        // Wraps at both ends. With 3 items, left from 0 gives (0 - 1 + 3) % 3 = 2 and right from 2
        // gives 6 % 3 = 0; adding count keeps the dividend from going negative.
        setCurrentPreviewItemIndex((m_index + step + count) % count);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Space) {
        orderOut();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PreviewPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && m_onResignKey) {
        // Called through a copy, because the handler may replace or clear m_onResignKey while it
        // is still running.
        const std::function<void()> handler = m_onResignKey;
        handler();
    }
    QWidget::changeEvent(event);
}

void PreviewPanel::closeEvent(QCloseEvent* event)
{
    // Closing by the window manager is ordering out: the steering panel hands back.
    endControl();
    event->accept();
}

void PreviewPanel::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, such as on restoring a minimized
    // window; the level is applied again just for shows the program asked for.
    if (!event->spontaneous())
        m_windows.applyLevel(windowHandle(), m_level);
    QWidget::showEvent(event);
}
