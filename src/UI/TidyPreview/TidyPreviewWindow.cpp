/*
 * Builds its widgets once and afterwards refills them from the controller's current screen.
 * present() sets texts, visibility, problems and buttons, at construction and again on
 * screenChanged, while the moves reach the list's model separately, on phaseChanged. Input runs
 * the other way: a click performs the command of its button, and a plain key is offered to the
 * controller first.
 */
#include "UI/TidyPreview/TidyPreviewWindow.h"

#include "UI/LiteralTitle.h"
#include "UI/SecondaryText.h"
#include "UI/TidyPreview/PlannedMoveDelegate.h"
#include "UI/TidyPreview/PlannedMoveModel.h"
#include "UI/WindowStyle.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace
{

// 520 less a margin of 20 on either side leaves 480, shared by the labels, the list and the
// problems.
constexpr int contentWidth = TidyPreviewWindow::windowWidth - 2 * TidyPreviewWindow::margin;

// A label of outside text (file names, error descriptions): never read as markup, wrapped to
// the content's width so that its height is known.
QLabel* textLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFixedWidth(contentWidth);
    return label;
}

} // namespace

TidyPreviewWindow::TidyPreviewWindow(TidyPreviewController* controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_model(new PlannedMoveModel(this))
{
    // As a child the controller lives as long as the window, which keeps m_controller valid for
    // the connections and accessors.
    controller->setParent(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(12);

    m_headline = textLabel(this);
    QFont headline = m_headline->font();
    headline.setBold(true);
    m_headline->setFont(headline);
    m_text = textLabel(this);
    SecondaryText::apply(*m_text);

    m_moves = new QListView(this);
    m_moves->setFixedSize(contentWidth, listHeight);
    // The view measures one row and takes that height for the rest, which holds because the
    // delegate's height depends on the font and not on the row.
    m_moves->setUniformItemSizes(true);
    m_moves->setSelectionMode(QAbstractItemView::NoSelection);
    m_moves->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_moves->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_moves->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_moves->setItemDelegate(new PlannedMoveDelegate(m_moves));
    m_moves->setModel(m_model);

    m_problemsHeading = textLabel(this);
    m_problemsHeading->setText(TidyPreviewScreen::problemsHeading);
    SecondaryText::apply(*m_problemsHeading);
    m_problems = new QTextEdit(this);
    m_problems->setReadOnly(true);
    m_problems->setAcceptRichText(false);
    // Set after setReadOnly(), which picks interaction flags of its own and would override these.
    m_problems->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_problems->setFrameShape(QFrame::NoFrame);
    // Text on the window, like the rest; the scroll bar shows when the problems need it.
    m_problems->viewport()->setAutoFillBackground(false);
    m_problems->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_problems->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_problems->setFixedWidth(contentWidth);

    m_buttonRow = new QWidget(this);
    auto* row = new QHBoxLayout(m_buttonRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();

    for (QWidget* part :
        { static_cast<QWidget*>(m_headline), static_cast<QWidget*>(m_text), static_cast<QWidget*>(m_moves),
            static_cast<QWidget*>(m_problemsHeading), static_cast<QWidget*>(m_problems), m_buttonRow })
        layout->addWidget(part);
    // Comes after the layout is filled in, since the size constraint is set on the layout the
    // window has at that moment.
    WindowStyle::titledAndClosable(*this, QStringLiteral("Tidy Desktop"));

    // A change of screen alone does not reset the model, so the list keeps its scroll position
    // until the phase changes.
    connect(
        controller, &TidyPreviewController::phaseChanged, this, [this] { m_model->setMoves(m_controller->moves()); });
    connect(controller, &TidyPreviewController::screenChanged, this, &TidyPreviewWindow::present);
    // The signals tell of later changes only, so the state the controller already has is drawn
    // here.
    m_model->setMoves(controller->moves());
    present();
}

void TidyPreviewWindow::present()
{
    const TidyPreviewScreen& screen = m_controller->screen();
    m_headline->setText(screen.headline);
    m_text->setVisible(screen.text.has_value());
    m_text->setText(screen.text.value_or(QString()));
    m_text->setTextInteractionFlags(
        screen.textSelectable ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard : Qt::NoTextInteraction);
    m_moves->setVisible(screen.listsMoves());

    m_problemsHeading->setVisible(screen.problems.has_value());
    m_problems->setVisible(screen.problems.has_value());
    // An unchanged text is left alone, which keeps the reader's selection and scroll position.
    if (screen.problems && m_problems->toPlainText() != *screen.problems) {
        m_problems->setPlainText(*screen.problems);
        // Fixing the text width lays the document out now, so its height is known before the
        // window shows. A content height of 90.2 gives a box of 91, while 300 is capped at 160 and
        // scrolls.
        m_problems->document()->setTextWidth(contentWidth - 2 * m_problems->frameWidth());
        const int content = int(std::ceil(m_problems->document()->size().height()));
        m_problems->setFixedHeight(std::min(content + 2 * m_problems->frameWidth(), problemsMaximumHeight));
    }

    // A button may be the one being pressed now: it goes once its click is over.
    for (QPushButton* old : std::as_const(m_buttons)) {
        // Deletion waits for the event loop, so hiding takes the old button out of the row at
        // once.
        old->hide();
        old->deleteLater();
    }
    m_buttons.clear();
    // The constructor gave the row this layout, with a stretch in front, so buttons added here
    // line up at the right edge.
    auto* row = static_cast<QHBoxLayout*>(m_buttonRow->layout());
    for (const TidyButton& shown : screen.buttons) {
        auto* button = new QPushButton(literalTitle(shown.title), m_buttonRow);
        button->setAutoDefault(false);
        button->setDefault(shown.key == TidyButtonKey::defaultAction);
        // The command is copied into the lambda, because the button outlives this walk through
        // screen.buttons. With the controller as context, the connection ends when the controller
        // does.
        connect(button, &QPushButton::clicked, m_controller,
            [controller = m_controller, command = shown.command] { controller->perform(command); });
        row->addWidget(button);
        button->show();
        m_buttons.append(button);
        // The window opens with the keyboard on its default button, not on a row of the list.
        if (button->isDefault() && !isVisible())
            button->setFocus();
    }
}

void TidyPreviewWindow::keyPressEvent(QKeyEvent* event)
{
    // Enter on the number pad carries KeypadModifier, so it counts as a plain key; a combination
    // such as Ctrl+Return goes straight to QWidget.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (m_controller->pressKey(event->key())) {
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}
