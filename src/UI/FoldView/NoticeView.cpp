/*
 * Fills a column once in the constructor and afterwards rewrites it from present(): the title,
 * detail and button row stay alive and are retexted or hidden, while the symbol widget is rebuilt
 * when its name changes. Dimmed colours come from restyle(), which present() and palette changes
 * both run. Clicks and focus changes leave through the std::function members, which are looked up
 * at the time of the call.
 */
#include "UI/FoldView/NoticeView.h"

#include "UI/FoldView/FocusRing.h"
#include "UI/FoldView/PanelColors.h"
#include "UI/FoldView/Symbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

NoticeView::NoticeView(QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_detail(new QLabel(this))
    , m_buttons(new QWidget(this))
    , m_retry(new QPushButton(FoldNotice::tryAgain, m_buttons))
    , m_settings(new QPushButton(FoldNotice::openPrivacySettings, m_buttons))
{
    // Not by Tab: a window that becomes active would otherwise hand it the keyboard by itself.
    setFocusPolicy(Qt::ClickFocus);
    for (QLabel* label : { m_title, m_detail }) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignHCenter);
        label->setWordWrap(true);
    }
    QFont headline = font();
    headline.setWeight(QFont::DemiBold);
    m_title->setFont(headline);
    m_detail->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    for (QPushButton* button : { m_retry, m_settings })
        button->setFocusPolicy(Qt::NoFocus);
    // The lambdas read the member on each click, so a handler assigned after construction is the
    // one that runs.
    connect(m_retry, &QPushButton::clicked, this, [this] { onRetry(); });
    connect(m_settings, &QPushButton::clicked, this, [this] { onOpenSettings(); });
    auto* buttonRow = new QHBoxLayout(m_buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addWidget(m_retry);
    buttonRow->addWidget(m_settings);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(6);
    // Equal stretches at both ends centre the column; the first one takes index 0, which present()
    // counts on.
    column->addStretch(1);
    column->addWidget(m_title);
    column->addWidget(m_detail);
    column->addWidget(m_buttons, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void NoticeView::present(const std::optional<FoldNotice>& notice, const QString& text)
{
    const QString symbol = notice ? notice->symbol : QString();
    // A symbol of the same name is kept. m_symbolName starts out empty, so a first call without a
    // notice creates nothing.
    if (symbol != m_symbolName) {
        delete m_symbol;
        m_symbol = nullptr;
        m_symbolName = symbol;
        if (!symbol.isEmpty()) {
            m_symbol = new SymbolView(symbol, QSize(28, 28), this);
            m_symbol->setAccessibleName(QString());
            // Index 1 lies between the top stretch and the title. Deleting the old widget has
            // already taken it out of the layout, so the index holds each time.
            static_cast<QVBoxLayout*>(layout())->insertWidget(1, m_symbol, 0, Qt::AlignHCenter);
        }
    }
    // After the symbol is created, because a new SymbolView starts in the full text colour.
    restyle();
    m_title->setVisible(notice.has_value());
    m_title->setText(notice ? notice->title : QString());
    m_detail->setText(notice ? notice->detail : text);
    m_buttons->setVisible(notice && notice->offersRetry);
    setAccessibleName(notice ? notice->title : text);
}

void NoticeView::restyle()
{
    // Dimmed against whichever scheme the desktop has now.
    QPalette secondary = m_detail->palette();
    secondary.setColor(QPalette::WindowText, PanelColors::secondaryLabel(palette()));
    m_detail->setPalette(secondary);
    if (m_symbol)
        m_symbol->setColour(PanelColors::secondaryLabel(palette()));
}

void NoticeView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void NoticeView::paintEvent(QPaintEvent*)
{
    if (!hasFocus())
        return;
    QPainter painter(this);
    FocusRing::paint(painter, rect(), PanelColors::focusRing(palette()));
}

void NoticeView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The ring depends on hasFocus(), so gaining or losing focus needs a repaint.
    update();
    onFocus(true);
}

void NoticeView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
    onFocus(false);
}
