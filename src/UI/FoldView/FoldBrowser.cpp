/*
 * Puts the search bar above the item area in the view's browser host and keeps both in step with
 * the fold. Model, settings and browse-state signals arrive at sync(), which hands the current
 * facts to the widgets and calls relist() only if the order or search differs from what was last
 * listed; a change of the fold's items goes to relist() directly. User input takes the other way:
 * gestures, keys and menu picks go to the item commands, which come back through the hooks made
 * here. A rename runs through the browse state too, and the field over the item's name appears and
 * goes with it.
 */
#include "UI/FoldView/FoldBrowser.h"

#include "App/AppModel.h"
#include "App/SettingsStore.h"
#include "Base/Words.h"
#include "FoldView/ItemGestures.h"
#include "Panels/FoldBrowseState.h"
#include "UI/FoldView/DesktopHandoff.h"
#include "UI/FoldView/FoldHeader.h"
#include "UI/FoldView/FoldMenuBuilder.h"
#include "UI/FoldView/FoldMenuButton.h"
#include "UI/FoldView/FoldView.h"
#include "UI/FoldView/ItemArea.h"
#include "UI/FoldView/PanelColors.h"
#include "UI/FoldView/RenameField.h"
#include "UI/FoldView/ResizeGrip.h"
#include "UI/FoldView/SearchBar.h"
#include "UI/FoldView/Symbols.h"

#include <QApplication>
#include <QBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

namespace
{

void paintSymbol(const QString& name, QPainter& painter, const QRectF& rect, const QColor& colour)
{
    Symbols::paint(name, painter, rect, colour);
}

} // namespace

// The hooks are made in the initialiser list, after m_actions and before the widgets exist, so the
// callbacks capture `this` and read m_area and m_searchBar only when they run. The item area is
// built in the body, once its actions are filled in.
FoldBrowser::FoldBrowser(FoldView& view, AppModel& model, FoldBrowseState& state, FoldActions actions,
    LaunchQueue& launches, FileManagerReveal reveal, QThreadPool& thumbnailThreads)
    : QWidget(view.browserHost())
    , m_view(view)
    , m_model(model)
    , m_state(state)
    , m_actions(std::move(actions))
    , m_commands(model, view.foldId(), state, hooks(launches, std::move(reveal)))
    , m_searchBar(new SearchBar(
          state, [this](int key) { return m_commands.searchFieldKey(key); }, paintSymbol, this))
    , m_area(nullptr)
    , m_menuButton(new FoldMenuButton([this](QMenu& menu) { fillFoldMenu(menu); }, paintSymbol))
{
    ItemAreaActions areaActions;
    areaActions.open = [this](const QList<QUrl>& urls) { m_commands.open(urls); };
    areaActions.clicked = [this](const QUrl&) {
        m_actions.makeKey();
        m_area->setFocus(Qt::MouseFocusReason);
    };
    areaActions.beginDrag = [this](const QList<QUrl>& urls) { m_actions.beginDrag(urls); };
    areaActions.menu = [this](const QUrl& url, const QPoint& at) { showItemMenu(url, at); };
    areaActions.accessibilityAction
        = [this](const QString& name, const QUrl& url) { runAccessibilityAction(name, url); };
    areaActions.copy = [this](const QList<QUrl>& urls) { m_commands.copy(urls); };
    areaActions.selectionChanged = [this] { m_actions.selectionChanged(); };
    areaActions.keyPressed = [this](QKeyEvent* event) { return m_commands.keyPressed(*event, m_area->columns()); };
    m_area = new ItemArea(state, std::move(areaActions), thumbnailThreads, this);
    // The panel's resize grip lies over the area's bottom-right corner; the scroll bar's arrow
    // must not lie under it.
    m_area->keepCornerClear(ResizeGrip::footprint);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_searchBar);
    column->addWidget(m_area, 1);
    // A widget holds one layout at a time, so a layout the host already has is reused.
    auto* hostLayout
        = view.browserHost()->layout() ? view.browserHost()->layout() : new QVBoxLayout(view.browserHost());
    hostLayout->setContentsMargins(0, 0, 0, 0);
    hostLayout->addWidget(this);

    view.setFieldWidget(FoldView::Field::grid, m_area);
    view.setFieldWidget(FoldView::Field::search, m_searchBar->field());

    // The menu button was created without a parent; adding it to the header's row makes the header
    // its parent.
    if (auto* row = qobject_cast<QBoxLayout*>(view.header()->layout()))
        row->addWidget(m_menuButton, 0, Qt::AlignVCenter);
    view.header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view.header(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu;
        fillFoldMenu(menu);
        menu.exec(m_view.header()->mapToGlobal(at));
    });

    // Only a change of this fold's own items lists them again.
    connect(&model, &AppModel::itemsChanged, this, [this](const QSet<QString>& foldIds) {
        if (foldIds.contains(m_view.foldId()))
            relist();
    });
    connect(&model, &AppModel::foldsChanged, this, &FoldBrowser::sync);
    connect(&model, &AppModel::privacyAppInFrontChanged, this, &FoldBrowser::sync);
    connect(&model.settings(), &SettingsStore::layoutsChanged, this, &FoldBrowser::sync);
    connect(&model.settings(), &SettingsStore::blurFoldsChanged, this, &FoldBrowser::sync);
    connect(&state, &FoldBrowseState::searchChanged, this, &FoldBrowser::sync);
    connect(&state, &FoldBrowseState::renamingChanged, this, &FoldBrowser::renamingChanged);
    // An empty search row is on show only while its field has the focus, so every focus change has
    // to look at it again.
    connect(qApp, &QApplication::focusChanged, this, [this] { updateSearchRow(); });
    // Nothing is listed yet, so this first sync() always arranges the items. It comes before
    // renamingChanged(), which needs them in the area to place a field for a rename already under
    // way.
    sync();
    renamingChanged();
}

// Qt would drop these connections by itself only in ~QObject, which runs after ~QWidget has
// deleted the children, hence the disconnect by hand.
FoldBrowser::~FoldBrowser()
{
    // Destroying the children moves the focus, which would reach this half-destroyed browser.
    disconnect(qApp, nullptr, this, nullptr);
}

// The launch queue is held by reference and has to outlive the browser, while the file manager's
// reveal is moved into its hook.
FoldCommands::Hooks FoldBrowser::hooks(LaunchQueue& launches, FileManagerReveal reveal)
{
    FoldCommands::Hooks result;
    result.makeKey = [this] { m_actions.makeKey(); };
    result.togglePreview = [this] { m_actions.togglePreview(); };
    result.showPreview = [this] { m_actions.showPreview(); };
    result.beginFoldRename = [this] { m_view.beginFoldRename(); };
    result.updateLayout = [this](const std::function<void(FoldLayout&)>& change) { m_actions.updateLayout(change); };
    result.showFlash = [this](const QString& message) { m_view.showFlash(message); };
    // With no search text, updateSearchRow() leaves the row hidden, and a hidden field does not
    // take the focus, so the row is shown first. Once the field has the focus, later updates keep
    // the row.
    result.focusSearch = [this] {
        updateSearchRow();
        m_searchBar->setVisible(true);
        m_searchBar->field()->setFocus(Qt::OtherFocusReason);
    };
    result.focusGrid = [this] { m_area->setFocus(Qt::OtherFocusReason); };
    result.open
        = [&launches](QList<QUrl> urls, LaunchQueue::Done done) { launches.open(std::move(urls), std::move(done)); };
    result.copy = DesktopHandoff::copy;
    result.reveal = [reveal = std::move(reveal)](const QList<QUrl>& urls) { reveal.show(urls); };
    return result;
}

// A change of style or icon size reaches the area through setLook() without a new listing. The
// rename field is placed last because the look and the search row can both move the item's name.
void FoldBrowser::sync()
{
    const FoldFacts facts = m_view.facts();
    m_area->setLook(facts.style, facts.iconSize);
    m_area->setPortal(facts.isPortal);
    m_area->setFoldName(facts.displayName);
    m_area->setBlurred(m_model.settings().blurFolds() || m_model.privacyAppInFront());
    m_searchBar->setFoldName(facts.displayName);
    m_menuButton->setFoldName(facts.displayName);
    if (!m_listed || m_listed->sort != facts.sort || m_listed->search != m_state.search())
        relist();
    updateSearchRow();
    placeRenameField();
}

// The search bar gets the number arranged and the number the model holds for the fold, so 3 items
// arranged out of 12 give 3 and 12. Recording the order and search here keeps the next sync() from
// arranging the same list again.
void FoldBrowser::relist()
{
    const FoldSort sort = m_view.facts().sort;
    const QList<FoldItem> arranged = m_view.arranged();
    m_area->setItems(arranged);
    m_searchBar->setCounts(arranged.size(), m_model.items().value(m_view.foldId()).size());
    m_listed = Listed { sort, m_state.search() };
    ++m_listings;
    placeRenameField();
}

void FoldBrowser::updateSearchRow()
{
    m_searchBar->setVisible(!m_state.search().isEmpty() || m_searchBar->field()->hasFocus());
}

void FoldBrowser::fillFoldMenu(QMenu& menu)
{
    FoldMenuBuilder {
        [this](const FoldMenus::Command& command) { m_commands.run(command); },
        [this](FoldTint tint) { return QIcon(QPixmap::fromImage(PanelColors::swatch(tint, palette()))); }
    }.fill(menu, m_commands.foldMenu(m_view.showsBrowser()));
}

// `at` goes to exec() as a screen position, unlike the header's request, which is mapped first.
// exec() returns when the menu closes, so the menu can live on the stack.
void FoldBrowser::showItemMenu(const QUrl& url, const QPoint& at)
{
    QMenu menu;
    FoldMenuBuilder { [this](const FoldMenus::Command& command) { m_commands.run(command); }, {} }.fill(
        menu, m_commands.itemMenu(url));
    menu.exec(at);
}

// Preview and rename take the one item; the others take the targets worked out from the selection
// and this item. The names are compared as exact text, and one that matches no branch does
// nothing.
void FoldBrowser::runAccessibilityAction(const QString& name, const QUrl& url)
{
    const auto targets = ItemGestures::targets(m_state.selection(), m_state.visible(), url);
    if (name == Words::preview)
        m_commands.quickLook(url);
    else if (name == Words::showInFileManager)
        m_commands.reveal(targets);
    else if (name == QStringLiteral("Copy"))
        m_commands.copy(targets);
    else if (name == QStringLiteral("Rename"))
        m_commands.beginRename(url);
    else if (name == QStringLiteral("Move to Trash"))
        m_commands.trash(targets);
}

void FoldBrowser::renamingChanged()
{
    const auto target = m_state.renaming();
    const bool renamingItem = target && target->kind == FoldBrowseState::RenameTarget::Kind::item;
    // A rename of the fold itself also counts as no item rename, since the header has its own
    // field for that.
    if (!renamingItem) {
        if (RenameField* field = m_renameField.data()) {
            // The pointer is cleared before hide(), so whatever the focus change sets off finds no
            // field. The rename can end from one of the field's own callbacks, so the deletion
            // waits for the event loop.
            m_renameField = nullptr;
            field->hide();
            field->deleteLater();
        }
        return;
    }
    // A rename that moves to another item reuses the field and only replaces its text and place.
    if (!m_renameField) {
        m_renameField = new RenameField(
            m_state, [this] { m_actions.commitRename(); }, [this] { m_commands.cancelRename(); }, m_area->viewport());
        m_view.setFieldWidget(FoldView::Field::itemName, m_renameField);
    }
    m_renameField->setText(m_state.draft());
    placeRenameField();
    m_renameField->show();
    // The view moved the keyboard to the field before the field existed.
    m_renameField->setFocus(Qt::OtherFocusReason);
}

void FoldBrowser::placeRenameField()
{
    if (!m_renameField)
        return;
    const auto target = m_state.renaming();
    const auto index = target ? m_area->indexOf(target->url) : std::nullopt;
    if (!index) {
        m_renameField->hide();
        return;
    }
    // Keeps the name's left edge and width and centres the field on it vertically. A name at top
    // 100 with height 20 has its centre at 109, so a field 26 high starts at 96. The centre is
    // read before setTop() changes the box.
    QRect box = m_area->nameRect(*index);
    const int height = m_renameField->sizeHint().height();
    box.setTop(box.center().y() - height / 2);
    box.setHeight(height);
    m_renameField->setGeometry(box);
}
