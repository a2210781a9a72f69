/*
 * Builds the tray panel's widgets once and afterwards refreshes them in place. Data flows in one
 * direction: the model's changed() signal runs apply(), which copies the content into the widgets
 * and ends by fitting the panel's height. Clicks and keys flow the other way, into the callbacks
 * of m_actions, and come back as new content if the application's state changed. Colours take a
 * separate path, applyColours(), run at construction and on palette changes. The problems box and
 * the fold menu are the exceptions to refreshing in place: their contents are deleted and built
 * again.
 */
#include "UI/MenuBar/StatusPanel.h"

#include "UI/FoldView/PanelColors.h"
#include "UI/FoldView/Symbols.h"
#include "UI/LiteralTitle.h"
#include "UI/MenuBar/FoldRowDelegate.h"
#include "UI/MenuBar/FoldRowsModel.h"
#include "UI/MenuBar/PanelFonts.h"
#include "UI/MenuBar/StatusPanelModel.h"
#include "UI/MenuBar/SwitchTile.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

constexpr int padding = 14;
constexpr int sectionSpacing = 12;
// The warning sign's own colour, in either scheme.
const QColor warningYellow(255, 204, 0);

// A symbol as an icon, drawn at twice its size so that it stays sharp on dense screens.
QIcon symbolIcon(const QString& name, const QColor& colour, int side = 16)
{
    QPixmap pixmap(side * 2, side * 2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    Symbols::paint(name, painter, QRectF(0, 0, side * 2, side * 2), colour);
    painter.end();
    // The ratio is set after painting, so the painter works in plain pixels: a side of 16 gives a
    // pixmap of 32 by 32, which then counts as 16 by 16. Set earlier, it would scale the painter
    // too and the symbol would overrun the pixmap.
    pixmap.setDevicePixelRatio(2);
    return QIcon(pixmap);
}

// Sets the active and inactive groups and leaves the disabled one alone, so a disabled control
// keeps the disabled text colours of its palette.
void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    for (const auto group : { QPalette::Active, QPalette::Inactive })
        for (const auto role : { QPalette::WindowText, QPalette::ButtonText, QPalette::Text })
            palette.setColor(group, role, colour);
    widget->setPalette(palette);
}

QLabel* makeLabel(const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // A label left to detect the format itself could read markup in a problem's text as rich text;
    // plain text shows the characters as they are.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

// A row of widgets as a button's label; clicks go through them to the button, which is never
// made narrower than they need.
void setButtonLabel(QPushButton* button, const QList<QWidget*>& parts, bool centred)
{
    auto* row = new QHBoxLayout(button);
    row->setSizeConstraint(QLayout::SetMinimumSize);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(5);
    // With a stretch on both sides the parts sit in the middle; with the trailing one alone they
    // are pushed to the left.
    if (centred)
        row->addStretch();
    for (QWidget* part : parts) {
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(part, 0, Qt::AlignVCenter);
    }
    row->addStretch();
}

// A section of the panel: a widget laid out by a `Box` without margins.
template <typename Box> Box* makeSection(QWidget* parent, int spacing)
{
    // The layout owns no widget but sits on the new one, so callers get the section back through
    // parentWidget() and return or add that. A negative spacing leaves the gap to the style.
    auto* box = new Box(new QWidget(parent));
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(spacing);
    return box;
}

// The problems' rounded box, orange at 12% opacity.
class ProblemsBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 10, 10);
        // An alpha of 31 out of 255 is about 0.12.
        painter.fillPath(shape, QColor(255, 149, 0, 31));
    }
};

// A line one pixel high. Its colour is looked up in the palette at each paint, so applyColours()
// has nothing to do for it.
class Divider : public QWidget
{
public:
    explicit Divider(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), PanelColors::separator(palette())); }
};

} // namespace

// The model is held by reference and read again on later clicks and updates, so it must outlive
// the panel. Sections are added from top to bottom, and that order is the order on screen.
StatusPanel::StatusPanel(StatusPanelModel& model, StatusPanelActions actions, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
    , m_model(model)
    , m_actions(std::move(actions))
{
    setAccessibleName(StatusPanelTexts::title);
    setFixedWidth(panelWidth);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(padding, padding, padding, padding);
    m_column->setSpacing(sectionSpacing);
    // The panel sizes itself to its content's height for its fixed width (fitHeight()).
    m_column->setSizeConstraint(QLayout::SetNoConstraint);

    m_column->addWidget(makeHeader());
    // Starts without a layout; applyProblems() takes that as the sign that the box has never been
    // filled.
    m_problems = new ProblemsBox(this);
    m_column->addWidget(m_problems);

    auto* grid = makeSection<QGridLayout>(this, 8);
    QWidget* switches = grid->parentWidget();
    for (int i = 0; i < int(m_tiles.size()); ++i) {
        m_tiles[i] = new SwitchTile(switches);
        // Two tiles to a row: tile 2 goes to row 1, column 0, and tile 3 to row 1, column 1.
        grid->addWidget(m_tiles[i], i / 2, i % 2);
        connect(m_tiles[i], &QAbstractButton::clicked, this, [this, i] {
            // The action is read from the tile at the moment of the click, because apply() can
            // give the tile other content after this connection is made.
            switch (m_tiles[i]->content().action) {
            case PanelAction::toggleIcons:
                return m_actions.toggleIcons();
            case PanelAction::toggleWidgets:
                return m_actions.toggleWidgets();
            case PanelAction::toggleFoldsHidden:
                return m_actions.toggleFoldsHidden();
            case PanelAction::toggleRaised:
                return m_actions.toggleRaised();
            case PanelAction::checkForUpdates:
            case PanelAction::installUpdate:
                // The two update actions are served by the footer's link, so a tile does nothing
                // for them.
                return;
            }
        });
    }
    // Equal stretch gives both columns the same share of spare width, whatever the length of the
    // titles.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    m_column->addWidget(switches);

    m_column->addWidget(makeFoldsSection());
    m_column->addWidget(makeFoldCommands());
    m_column->addWidget(makeTidyRow());
    m_divider = new Divider(this);
    m_column->addWidget(m_divider);
    m_column->addWidget(makeFooter());

    // These keys lead to the same callbacks as the footer's buttons, whose tooltips in
    // makeFooter() spell the key sequences out again; a change has to be made in both places.
    auto* settingsKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+,")), this);
    connect(settingsKey, &QShortcut::activated, this, [this] { m_actions.settings(); });
    auto* quitKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Q")), this);
    connect(quitKey, &QShortcut::activated, this, [this] { m_actions.quit(); });

    connect(&m_model, &StatusPanelModel::changed, this, &StatusPanel::apply);
    // Both calls reach into widgets of several sections, so they wait until the whole panel is
    // built. apply() goes last because it ends in fitHeight(), which then measures buttons that
    // already have their icons.
    applyColours();
    apply();
}

QWidget* StatusPanel::makeHeader()
{
    auto* row = makeSection<QHBoxLayout>(this, -1);
    QWidget* header = row->parentWidget();
    QFont titleFont = PanelFonts::system(15, QFont::Bold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);
    m_title = makeLabel(titleFont, header);
    m_title->setText(StatusPanelTexts::title);
    m_summary = makeLabel(PanelFonts::system(11), header);
    row->addWidget(m_title, 0, Qt::AlignBaseline);
    row->addStretch();
    row->addWidget(m_summary, 0, Qt::AlignBaseline);
    return header;
}

QWidget* StatusPanel::makeFoldsSection()
{
    auto* column = makeSection<QVBoxLayout>(this, 4);
    QWidget* section = column->parentWidget();

    auto* header = new QHBoxLayout;
    m_foldsTitle = makeLabel(PanelFonts::system(12, QFont::DemiBold), section);
    m_foldsTitle->setText(StatusPanelTexts::yourFolds);
    header->addWidget(m_foldsTitle);
    header->addStretch();
    m_collapseToggle = new QPushButton(section);
    m_collapseToggle->setFlat(true);
    m_collapseTitle = makeLabel(PanelFonts::system(11), m_collapseToggle);
    m_collapseShortcut = makeLabel(PanelFonts::monospaced(11), m_collapseToggle);
    setButtonLabel(m_collapseToggle, { m_collapseTitle, m_collapseShortcut }, false);
    // Overrides the margins of 8 and the spacing of 5 that setButtonLabel() has just set, so it
    // must follow that call, which also creates the layout.
    m_collapseToggle->layout()->setContentsMargins(4, 0, 4, 0);
    m_collapseToggle->layout()->setSpacing(4);
    connect(m_collapseToggle, &QPushButton::clicked, this, [this] { m_actions.toggleAllCollapsed(); });
    header->addWidget(m_collapseToggle);
    column->addLayout(header);

    m_empty = makeLabel(PanelFonts::system(12), section);
    m_empty->setText(StatusPanelTexts::emptyList);
    m_empty->setWordWrap(true);
    m_empty->setContentsMargins(0, 4, 0, 4);
    column->addWidget(m_empty);

    // The view owns neither its model nor its delegate, so the model gets the panel as parent and
    // the delegate gets the list; both are deleted with them.
    m_rows = new FoldRowsModel(this);
    m_list = new QListView(section);
    m_list->setModel(m_rows);
    m_list->setItemDelegate(new FoldRowDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    // Lets the view measure one row and reuse the size for the rest. apply() relies on the same
    // rule when it multiplies one row height by the number of rows.
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Pointer moves reach the view without a button held down, which it needs to know the row
    // under the pointer.
    m_list->setMouseTracking(true);
    m_list->viewport()->setAttribute(Qt::WA_Hover);
    // Neither the list nor its viewport fills itself, so the background painted by the panel shows
    // through.
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_list->setAccessibleName(StatusPanelTexts::yourFolds);
    // Key presses pass through eventFilter() before the list handles them.
    m_list->installEventFilter(this);
    connect(m_list, &QListView::clicked, this,
        [this](const QModelIndex& index) { m_actions.focusFold(index.data(FoldRowsModel::IdRole).toString()); });
    column->addWidget(m_list);
    return section;
}

QWidget* StatusPanel::makeFoldCommands()
{
    auto* row = makeSection<QHBoxLayout>(this, 8);
    QWidget* commands = row->parentWidget();

    m_newFold = new QPushButton(commands);
    // The button has no text of its own, since its title is a child label, so assistive tools need
    // the name given here.
    m_newFold->setAccessibleName(StatusPanelTexts::newFold);
    m_newFoldSymbol = new SymbolView(QStringLiteral("plus"), QSize(14, 14), m_newFold);
    auto* title = makeLabel(m_newFold->font(), m_newFold);
    title->setText(StatusPanelTexts::newFold);
    m_newFoldShortcut = makeLabel(PanelFonts::monospaced(10), m_newFold);
    setButtonLabel(m_newFold, { m_newFoldSymbol, title, m_newFoldShortcut }, true);
    m_newFold->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_newFold, &QPushButton::clicked, this, [this] { m_actions.newFold(); });
    // This button and the portal button both have a stretch of 1 and divide the spare width; the
    // menu button keeps its natural width.
    row->addWidget(m_newFold, 1);

    m_newPortal = new QPushButton(StatusPanelTexts::newPortal, commands);
    m_newPortal->setToolTip(StatusPanelTexts::newPortalHelp);
    m_newPortal->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_newPortal, &QPushButton::clicked, this, [this] { m_actions.newPortal(); });
    row->addWidget(m_newPortal, 1);

    m_more = new QToolButton(commands);
    m_more->setAutoRaise(true);
    // A press opens the menu at once, so the button needs no clicked handler.
    m_more->setPopupMode(QToolButton::InstantPopup);
    m_more->setIconSize(QSize(18, 18));
    m_more->setAccessibleName(StatusPanelTexts::moreCommands);
    m_more->setToolTip(StatusPanelTexts::moreCommandsHelp);
    // The symbol alone marks the button; without this rule the style could add its own menu arrow.
    m_more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    // setMenu() does not take ownership, so the parent given here is what deletes the menu.
    m_menu = new QMenu(m_more);
    m_more->setMenu(m_menu);
    // Built on every opening, from the panel's content at that moment.
    connect(m_menu, &QMenu::aboutToShow, this, &StatusPanel::rebuildMenu);
    row->addWidget(m_more);
    return commands;
}

QWidget* StatusPanel::makeTidyRow()
{
    auto* row = makeSection<QHBoxLayout>(this, 8);
    QWidget* tidyRow = row->parentWidget();
    m_tidy = new QPushButton(StatusPanelTexts::tidy, tidyRow);
    m_tidy->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_tidy, &QPushButton::clicked, this, [this] { m_actions.tidy(); });
    // The tidy button takes the spare width, while the undo button is as wide as its changing
    // title asks.
    row->addWidget(m_tidy, 1);
    m_undo = new QPushButton(tidyRow);
    m_undo->setToolTip(StatusPanelTexts::undoHelp);
    connect(m_undo, &QPushButton::clicked, this, [this] { m_actions.undo(); });
    row->addWidget(m_undo);
    return tidyRow;
}

QWidget* StatusPanel::makeFooter()
{
    auto* row = makeSection<QHBoxLayout>(this, 10);
    QWidget* footer = row->parentWidget();
    auto* versionColumn = new QVBoxLayout;
    versionColumn->setSpacing(1);
    m_version = makeLabel(PanelFonts::system(10), footer);
    versionColumn->addWidget(m_version);
    m_update = new QPushButton(footer);
    m_update->setFlat(true);
    m_update->setFont(PanelFonts::system(10));
    m_update->setCursor(Qt::PointingHandCursor);
    // A link: the text alone, without a button's margins.
    m_update->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0px; text-align: left; }"));
    // One button serves two commands. Which one applies is asked of the model at the click, so the
    // connection stays right when the content moves from checking to installing.
    connect(m_update, &QPushButton::clicked, this, [this] {
        if (m_model.content().updateAction == PanelAction::installUpdate)
            m_actions.installUpdate();
        else
            m_actions.checkForUpdates();
    });
    // Left alignment keeps the button at the width of its text, so the empty space beside the link
    // does not react to clicks.
    versionColumn->addWidget(m_update, 0, Qt::AlignLeft);
    row->addLayout(versionColumn);
    row->addStretch();
    // The pairs hold the addresses of the two members, so the loop itself fills m_settings and
    // m_quit; the lines after it depend on that.
    for (auto [button, text] :
        { std::pair { &m_settings, StatusPanelTexts::settings }, std::pair { &m_quit, StatusPanelTexts::quit } }) {
        *button = new QPushButton(text, footer);
        (*button)->setFlat(true);
        (*button)->setFont(PanelFonts::system(12));
        row->addWidget(*button);
    }
    m_settings->setToolTip(QKeySequence(QStringLiteral("Ctrl+,")).toString(QKeySequence::NativeText));
    m_quit->setToolTip(QKeySequence(QStringLiteral("Ctrl+Q")).toString(QKeySequence::NativeText));
    connect(m_settings, &QPushButton::clicked, this, [this] { m_actions.settings(); });
    connect(m_quit, &QPushButton::clicked, this, [this] { m_actions.quit(); });
    return footer;
}

// Copies the model's current content into the widgets. It builds nothing itself apart from what
// applyProblems() replaces, so focus and connections of the other controls survive an update.
// Tiles are matched by position: content.tiles[i] goes to m_tiles[i].
void StatusPanel::apply()
{
    const StatusPanelContent& content = m_model.content();
    m_summary->setText(content.summary);
    applyProblems(content);
    for (std::size_t i = 0; i < m_tiles.size(); ++i)
        m_tiles[i]->setContent(content.tiles[i]);

    m_collapseToggle->setVisible(content.showsCollapseToggle);
    m_collapseToggle->setEnabled(content.collapseToggleEnabled);
    m_collapseToggle->setAccessibleName(content.collapseToggleTitle);
    m_collapseTitle->setText(content.collapseToggleTitle);
    m_collapseShortcut->setText(content.collapseToggleShortcut);
    // With the same folds in the same order the model changes rows in place, so the list keeps its
    // current row and scroll position; a reset loses the current row.
    m_rows->setRows(content.rows);
    // Either the hint or the list is visible, never both.
    m_empty->setVisible(content.rows.isEmpty());
    m_list->setVisible(!content.rows.isEmpty());
    m_list->setEnabled(content.rowsEnabled);
    // Each row counts with its gap. If the two came to 40, five rows would make the list 200 high,
    // while six would ask for 240, be held to listMaximumHeight, 220, and scroll.
    const int rowsHeight = int(content.rows.size()) * (FoldRowDelegate::rowHeight() + FoldRowDelegate::gap);
    m_list->setFixedHeight(std::min(rowsHeight, listMaximumHeight));

    m_newFoldShortcut->setText(content.newFoldShortcut);
    m_newFold->setToolTip(content.newFoldHelp);
    m_undo->setText(content.undoTitle);
    m_undo->setEnabled(content.undoEnabled);

    m_version->setText(content.versionText);
    m_update->setText(literalTitle(content.updateTitle));
    m_update->setEnabled(content.updateEnabled);
    // Comes last, once texts and visibility have settled, since both decide how much height the
    // sections need.
    fitHeight();
}

void StatusPanel::applyProblems(const StatusPanelContent& content)
{
    // Set before the early return below, so the visibility follows the content on every call.
    m_problems->setVisible(!content.problems.isEmpty());
    // Rebuilds when the texts or the button differ from what is shown. On the first call an empty
    // list and a false flag equal the members' initial values, and the missing layout is what
    // makes the box get built all the same.
    if (content.problems == m_shownProblems && content.offersPrivacySettings == m_shownPrivacyButton
        && m_problems->layout())
        return;
    m_shownProblems = content.problems;
    m_shownPrivacyButton = content.offersPrivacySettings;
    // The old layout has to go first, because a widget that still has one does not accept another.
    // Deleting it removes the nested line layouts but not the widgets they arranged, which are
    // children of the box and are deleted by the next line.
    delete m_problems->layout();
    qDeleteAll(m_problems->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    auto* column = new QVBoxLayout(m_problems);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(6);
    for (const QString& problem : content.problems) {
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        auto* sign = new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), QSize(16, 16), m_problems);
        sign->setColour(warningYellow);
        // Keeps the sign beside the first line when the text wraps over several.
        line->addWidget(sign, 0, Qt::AlignTop);
        auto* text = makeLabel(PanelFonts::system(12), m_problems);
        text->setWordWrap(true);
        text->setText(problem);
        line->addWidget(text, 1);
        column->addLayout(line);
    }
    if (content.offersPrivacySettings) {
        auto* button = new QPushButton(StatusPanelTexts::openPrivacySettings, m_problems);
        button->setFont(PanelFonts::system(11));
        connect(button, &QPushButton::clicked, this, [this] { m_actions.openPrivacySettings(); });
        column->addWidget(button, 0, Qt::AlignLeft);
    }
}

// Gives labels, icons and the prominent button colours taken from the panel's own palette. It
// needs all of those widgets to exist. The results are stored in the widgets, so they do not
// follow a later palette by themselves.
void StatusPanel::applyColours()
{
    const QPalette& colours = palette();
    const QColor secondary = PanelColors::secondaryLabel(colours);
    const QColor tertiary = PanelColors::tertiaryLabel(colours);
    for (QLabel* label : { m_summary, m_foldsTitle, m_empty, m_newFoldShortcut })
        setTextColour(label, secondary);
    for (QLabel* label : { m_collapseShortcut, m_version })
        setTextColour(label, tertiary);
    setTextColour(m_update, PanelColors::accent(colours));
    m_newFoldSymbol->setColour(colours.color(QPalette::ButtonText));
    // An icon is a finished pixmap with its colour painted in, so it is drawn anew here instead of
    // being recoloured.
    m_newPortal->setIcon(symbolIcon(QStringLiteral("link"), colours.color(QPalette::ButtonText)));
    m_undo->setIcon(symbolIcon(QStringLiteral("arrow.uturn.backward"), colours.color(QPalette::ButtonText)));
    m_more->setIcon(symbolIcon(QStringLiteral("ellipsis.circle"), PanelColors::accent(colours), 18));
    // The prominent button: filled with the accent colour, its text white.
    QPalette prominent = m_tidy->palette();
    // The disabled group is left as it is, so the button does not show the accent fill through
    // these settings while disabled.
    for (const auto group : { QPalette::Active, QPalette::Inactive }) {
        prominent.setColor(group, QPalette::Button, PanelColors::accent(colours));
        prominent.setColor(group, QPalette::ButtonText, Qt::white);
    }
    m_tidy->setPalette(prominent);
    m_tidy->setIcon(symbolIcon(QStringLiteral("wand.and.stars"), Qt::white));
}

void StatusPanel::rebuildMenu()
{
    const StatusPanelContent& content = m_model.content();
    // The previous submenus go with their actions; neither is showing while the menu opens.
    for (QMenu* submenu : m_menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        submenu->deleteLater();
    // Deletes the actions the menu owns. Submenus are children of the menu and would outlive this
    // call, piling up with each opening, hence the loop before it.
    m_menu->clear();
    QAction* align = m_menu->addAction(literalTitle(content.alignTitle));
    align->setEnabled(content.alignEnabled);
    connect(align, &QAction::triggered, this, [this] { m_actions.cleanUp(); });
    m_menu->addSeparator();
    QAction* save = m_menu->addAction(literalTitle(StatusPanelTexts::saveLayout));
    save->setEnabled(content.saveLayoutEnabled);
    connect(save, &QAction::triggered, this, [this] { m_actions.saveLayout(); });
    if (content.layoutNames.isEmpty())
        return;
    // Each title is paired with a pointer to a member of StatusPanelActions, so one loop body
    // builds both submenus.
    for (const auto& [title, act] : { std::pair { StatusPanelTexts::restoreLayout, &StatusPanelActions::restoreLayout },
             std::pair { StatusPanelTexts::deleteLayout, &StatusPanelActions::deleteLayout } }) {
        auto* submenu = new QMenu(title, m_menu);
        m_menu->addMenu(submenu);
        for (const QString& name : content.layoutNames) {
            QAction* entry = submenu->addAction(literalTitle(name));
            // The text shown has gone through literalTitle(); the name as the content gives it is
            // kept as the entry's data.
            entry->setData(name);
            // name and act are captured by value, because the loop's variables are gone by the
            // time an entry is triggered. act selects restoreLayout or deleteLayout from m_actions
            // at that moment.
            connect(entry, &QAction::triggered, this, [this, name, act] { (m_actions.*act)(name); });
        }
    }
}

// Asks the layout for the height it needs at the fixed width and resizes the panel to it. Wrapped
// text makes the height depend on the width; without any, the plain size hint serves.
void StatusPanel::fitHeight()
{
    // Drops the sizes the layout has cached, so the figures below reflect the current texts and
    // visibility.
    m_column->invalidate();
    const int wanted = m_column->hasHeightForWidth() ? m_column->totalHeightForWidth(panelWidth)
                                                     : m_column->totalSizeHint().height();
    // The minimum wins when it is larger: a wanted height of 410 with a minimum of 430 gives 430.
    const int height = std::max(wanted, m_column->totalMinimumSize().height());
    // Stops here when nothing changed, so heightChanged() is not sent needlessly and a layout
    // request following a resize does not start another one.
    if (height == this->height())
        return;
    resize(panelWidth, height);
    Q_EMIT heightChanged();
}

bool StatusPanel::event(QEvent* event)
{
    // The base class handles the event first, and its answer is returned whatever fitHeight()
    // does.
    const bool handled = QWidget::event(event);
    // A section changed what it needs, after the content did (a problem's text wrapping anew).
    if (event->type() == QEvent::LayoutRequest)
        fitHeight();
    return handled;
}

bool StatusPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The keyboard opens the current fold as a click does.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
            && m_list->currentIndex().isValid()) {
            // Returning true keeps the key from the list. Without a current row the key is not
            // consumed and goes on to the list as usual.
            m_actions.focusFold(m_list->currentIndex().data(FoldRowsModel::IdRole).toString());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void StatusPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), PanelColors::window(palette()));
    painter.setPen(PanelColors::separator(palette()));
    // A one-pixel outline covers one pixel more than the rectangle's width and height. At a width
    // of 340 the shortened rectangle of 339 draws columns 0 to 339; the full one would put its
    // right edge outside the panel.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void StatusPanel::changeEvent(QEvent* event)
{
    // Label colours and icons were fixed from the previous palette, so they have to be worked out
    // again.
    if (event->type() == QEvent::PaletteChange && m_tidy)
        applyColours();
    QWidget::changeEvent(event);
}

void StatusPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Every opening starts with no control chosen: the first Tab goes to the first tile.
    setFocus(Qt::PopupFocusReason);
}

// Hiding is what counts as closing: closed() is sent whether code hid the panel or the popup was
// dismissed by a click elsewhere.
void StatusPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    Q_EMIT closed();
}
