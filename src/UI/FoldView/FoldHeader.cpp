/*
 * Shows a fold's chevron, portal badge, name and status in one row, and swaps the title for a text
 * field while the fold is renamed. present() takes the whole look, passes it to the child widgets
 * and keeps a copy for painting. Input changes nothing in that look: toggles, clicks, moves and
 * rename edits leave through the on... callbacks, and the display follows with the next present().
 * Mouse presses are counted first, then m_press decides whether they make a click, a double click
 * or a move.
 */
#include "UI/FoldView/FoldHeader.h"

#include "FoldView/FoldSurface.h"
#include "FoldView/HeaderTexts.h"
#include "UI/FoldView/PanelColors.h"
#include "UI/FoldView/Symbols.h"

#include <QEasingCurve>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>

namespace
{

// In degrees. QPainter turns clockwise for positive angles, so -90 makes the downward chevron
// point right.
constexpr double collapsedAngle = -90;

// A font sized in pixels reports a point size of -1 and keeps its size, changing only in weight. A
// 10 point font with factor 0.9 becomes 9 points.
QFont scaled(QFont font, double factor, QFont::Weight weight)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    font.setWeight(weight);
    return font;
}

} // namespace

ChevronButton::ChevronButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFixedSize(28, 28);
    // Clicking the chevron leaves the keyboard focus where it is.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    m_animation.setDuration(180);
    m_animation.setEasingCurve(QEasingCurve::OutQuad);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_rotation = value.toDouble();
        update();
    });
}

// m_collapsed is empty until the first call, which sets the angle at once so a new panel does not
// open with a turning chevron. A repeated state returns early, so present() can call this on each
// update without restarting a turn in progress.
void ChevronButton::turn(bool collapsed, bool animated)
{
    if (m_collapsed == collapsed)
        return;
    const bool first = !m_collapsed.has_value();
    m_collapsed = collapsed;
    const double target = collapsed ? collapsedAngle : 0;
    // Stopped first, or the remaining steps of an earlier turn would overwrite the angle set
    // below.
    m_animation.stop();
    if (first || !animated) {
        m_rotation = target;
        update();
        return;
    }
    // Starts from the angle on screen, so a turn reversed at -40 goes back from there without a
    // jump.
    m_animation.setStartValue(m_rotation);
    m_animation.setEndValue(target);
    m_animation.start();
}

void ChevronButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPointF centre = QRectF(rect()).center();
    // Moves the origin to the middle, turns, and moves it back. The symbol's square runs from 7 to
    // 21 in a button of 28, so both have their centre at 14 and the chevron turns in place.
    painter.translate(centre);
    painter.rotate(m_rotation);
    painter.translate(-centre);
    Symbols::paint(
        QStringLiteral("chevron.down"), painter, QRectF(7, 7, 14, 14), palette().color(QPalette::WindowText));
}

FoldHeader::FoldHeader(QWidget* parent)
    : QWidget(parent)
    , m_chevron(new ChevronButton(this))
    , m_badge(new SymbolView(QStringLiteral("link"), QSize(16, 16), this))
    , m_titleRow(new QWidget(this))
    , m_name(new QLabel(m_titleRow))
    , m_status(new QLabel(m_titleRow))
    , m_renameField(new QLineEdit(this))
    , m_clicks(uint32_t(QGuiApplication::styleHints()->mouseDoubleClickInterval()),
          QGuiApplication::styleHints()->mouseDoubleClickDistance())
{
    setFixedHeight(int(FoldSurface::headerHeight));
    setAttribute(Qt::WA_Hover);

    m_badge->setAccessibleName(QStringLiteral("Portal"));
    for (QLabel* label : { m_name, m_status }) {
        // Names come from the file system: shown as the characters they are, never as markup.
        label->setTextFormat(Qt::PlainText);
        // Presses on the texts have to reach the header, which counts clicks and starts moves; the
        // title row is made transparent for the same reason.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The name keeps its width while there is room; both give way in a narrow panel.
    m_name->setMinimumWidth(1);
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_name->setFont(scaled(font(), 1.0, QFont::DemiBold));
    m_status->setFont(scaled(font(), 0.9, QFont::Normal));
    m_titleRow->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* titleLayout = new QHBoxLayout(m_titleRow);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(6);
    titleLayout->addWidget(m_name, 0, Qt::AlignBaseline);
    titleLayout->addWidget(m_status, 1, Qt::AlignBaseline);

    // A line edit accepts dropped text by default. Refusing it leaves a drop over the field to the
    // parent widgets.
    m_renameField->setAcceptDrops(false);
    m_renameField->installEventFilter(this);
    m_renameField->hide();
    // textEdited comes only from the user's typing, so the setText() in present() is not reported
    // back as a new draft.
    connect(m_renameField, &QLineEdit::textEdited, this, [this](const QString& text) { onDraft(text); });
    connect(m_chevron, &QAbstractButton::clicked, this, [this] { onToggle(); });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 6, 0);
    row->setSpacing(6);
    row->addWidget(m_chevron);
    row->addWidget(m_badge);
    row->addWidget(m_titleRow, 1);
    row->addWidget(m_renameField, 1);
}

void FoldHeader::present(const HeaderLook& look)
{
    m_look = look;
    m_chevron->turn(look.collapsed, !look.reduceMotion);
    m_chevron->setAccessibleName(HeaderTexts::chevronLabel(look.collapsed, look.displayName));
    m_chevron->setToolTip(HeaderTexts::chevronHelp(look.collapsed, look.foldsRaised));

    m_badge->setVisible(look.isPortal);
    // Tool tips detect rich text by themselves, so the path is converted to be shown literally
    // even if it contains markup characters.
    if (look.isPortal)
        m_badge->setToolTip(Qt::convertFromPlainText(HeaderTexts::portalHelp(look.path)));

    m_name->setText(look.displayName);
    m_name->setVisible(!look.nameHidden);
    m_status->setText(look.status);
    restyle();
    // The display name is passed on even when its label is hidden, so assistive tools can still
    // get it.
    m_titleRow->setAccessibleName(HeaderTexts::titleLabel(look.displayName, look.status));

    m_titleRow->setVisible(!look.renamingFold);
    m_renameField->setVisible(look.renamingFold);
    m_renameField->setPlaceholderText(HeaderTexts::renamePlaceholder(look.isPortal));
    m_renameField->setAccessibleName(HeaderTexts::renamePlaceholder(look.isPortal));
    // A typed draft comes back here as the same text. Setting it again would move the caret to the
    // end, in the middle of the user's typing.
    if (m_renameField->text() != look.draft)
        m_renameField->setText(look.draft);
    update();
}

// Without a tint nothing is drawn. The faded wash goes down first and the strip in the full colour
// over its top edge, both clipped to outline().
void FoldHeader::paintEvent(QPaintEvent*)
{
    const auto colour = PanelColors::tint(m_look.tint);
    if (!colour)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(outline());
    painter.fillRect(rect(), PanelColors::faded(*colour, m_look.increaseContrast ? 0.3 : 0.18));
    painter.fillRect(QRectF(0, 0, width(), FoldSurface::bandStripHeight), *colour);
}

void FoldHeader::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Clicks are counted by screen position, while m_press follows the drag in the header's own
    // coordinates. The count is kept because the release needs it too.
    const QPoint global = event->globalPosition().toPoint();
    m_clickCount = m_clicks.press(uint32_t(event->timestamp()), global.x(), global.y());
    perform(m_press.press(m_clickCount, event->position()));
}

void FoldHeader::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        perform(m_press.drag(event->position()));
}

void FoldHeader::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        perform(m_press.release(m_clickCount));
}

void FoldHeader::perform(HeaderPress::Action action)
{
    switch (action) {
    case HeaderPress::Action::none:
        break;
    case HeaderPress::Action::click:
        onClick();
        break;
    case HeaderPress::Action::doubleClick:
        onDoubleClick();
        break;
    case HeaderPress::Action::startMove:
        onMove();
        break;
    }
}

bool FoldHeader::eventFilter(QObject* watched, QEvent* event)
{
    // A line edit passes Return and Escape on to the panel; here they end the rename, and go no further.
    if (watched == m_renameField && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            onCancel();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            onCommit();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FoldHeader::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // restyle() sets palettes on the children and not on the header, so it does not bring this
    // event back here.
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

// The dimmed colour is taken from the header's palette, not from the status label's, so repeated
// calls do not dim it further.
void FoldHeader::restyle()
{
    // Dimmed against whichever scheme the desktop has now.
    m_badge->setColour(PanelColors::secondaryLabel(palette()));
    QPalette secondary = m_status->palette();
    secondary.setColor(QPalette::WindowText, PanelColors::secondaryLabel(palette()));
    m_status->setPalette(secondary);
}
