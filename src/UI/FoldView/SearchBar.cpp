/*
 * Builds the search row and keeps its field and the browse state's search text equal in both
 * directions. Typing writes to the state, and the state's searchChanged signal writes back to the
 * field, which is also how the clear button empties it. Key presses pass through eventFilter() to
 * m_fieldKey before the field gets them. The two symbols draw themselves with the function held in
 * m_paintSymbol.
 */
#include "UI/FoldView/SearchBar.h"

#include "FoldView/ItemCommands.h"
#include "Panels/FoldBrowseState.h"
#include "UI/FoldView/PanelColors.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <type_traits>

namespace
{

// A symbol drawn by the bar's painter, as a plain widget or as a flat button.
template <typename Base> class Symbol : public Base
{
public:
    // Keeps a reference to the function, not a copy, so the bar passes its member m_paintSymbol;
    // the constructor argument is moved from and gone after construction.
    Symbol(QString name, QSize size, const SearchBar::PaintSymbol& paint, QWidget* parent)
        : Base(parent)
        , m_name(std::move(name))
        , m_paint(paint)
    {
        // `this->` is required: Base is a template parameter, so its members are not found by
        // plain name.
        this->setFixedSize(size);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Calling an empty std::function would throw.
        if (!m_paint)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A plain widget fills its box, a button 0.55 of it: the 14-point glass is drawn at 14,
        // the 28-point button at 15.4 with its whole square clickable.
        const double side = std::min(this->width(), this->height()) * (std::is_same_v<Base, QWidget> ? 1.0 : 0.55);
        QRectF box(0, 0, side, side);
        box.moveCenter(QRectF(this->rect()).center());
        m_paint(m_name, painter, box, PanelColors::secondaryLabel(this->palette()));
    }

private:
    QString m_name;
    const SearchBar::PaintSymbol& m_paint;
};

} // namespace

SearchBar::SearchBar(
    FoldBrowseState& state, std::function<bool(int key)> fieldKey, PaintSymbol paintSymbol, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_fieldKey(std::move(fieldKey))
    , m_paintSymbol(std::move(paintSymbol))
    , m_glass(new Symbol<QWidget>(QStringLiteral("magnifyingglass"), { 14, 14 }, m_paintSymbol, this))
    , m_field(new QLineEdit(this))
    , m_count(new QLabel(this))
    , m_clear(new Symbol<QAbstractButton>(QStringLiteral("xmark.circle.fill"), { 28, 28 }, m_paintSymbol, this))
{
    auto* row = new QHBoxLayout(this);
    // The bottom margin of 1 keeps the children off the divider drawn in paintEvent().
    row->setContentsMargins(8, 0, 0, 1);
    row->setSpacing(4);
    row->addWidget(m_glass, 0, Qt::AlignVCenter);
    row->addWidget(m_field, 1, Qt::AlignVCenter);
    row->addWidget(m_count, 0, Qt::AlignVCenter);
    row->addWidget(m_clear, 0, Qt::AlignVCenter);

    m_field->setFrame(false);
    m_field->setPlaceholderText(SearchTexts::placeholder);
    m_field->setText(state.search());
    m_field->installEventFilter(this);
    QPalette fieldPalette = m_field->palette();
    // Lets the Base fill of the bar show through the field.
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    m_field->setPalette(fieldPalette);

    m_count->setTextFormat(Qt::PlainText);
    QFont callout = m_count->font();
    callout.setPointSizeF(callout.pointSizeF() * 0.92);
    m_count->setFont(callout);
    restyle();

    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setToolTip(SearchTexts::clear);
    m_clear->setAccessibleName(SearchTexts::clear);

    setAutoFillBackground(false);
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.setSearch(text); });
    // The comparison skips the echo of typing, since setText() would move the cursor to the end.
    connect(&state, &FoldBrowseState::searchChanged, this, [this] {
        if (m_field->text() != m_state.search())
            m_field->setText(m_state.search());
    });
    connect(m_clear, &QAbstractButton::clicked, this, [this] { m_state.setSearch({}); });
}

void SearchBar::setCounts(qsizetype found, qsizetype total)
{
    m_count->setText(SearchTexts::count(found, total));
    m_count->setAccessibleName(SearchTexts::countSpoken(found, total));
}

void SearchBar::setFoldName(const QString& name)
{
    m_field->setAccessibleName(SearchTexts::fieldName(name));
}

bool SearchBar::eventFilter(QObject* watched, QEvent* event)
{
    // The event type is checked before the cast. Returning true keeps the key from the field.
    if (watched == m_field && event->type() == QEvent::KeyPress && m_fieldKey
        && m_fieldKey(static_cast<QKeyEvent*>(event)->key())) {
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SearchBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

// Covers the count alone; the symbols read the palette whenever they paint.
void SearchBar::restyle()
{
    // Dimmed against whichever scheme the desktop has now.
    QPalette countPalette = m_count->palette();
    countPalette.setColor(QPalette::WindowText, PanelColors::secondaryLabel(palette()));
    m_count->setPalette(countPalette);
}

void SearchBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.fillRect(QRect(0, height() - 1, width(), 1), palette().color(QPalette::Mid));
}
