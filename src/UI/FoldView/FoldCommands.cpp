/*
 * Turns key presses, menu picks and item gestures into changes of the browse state, calls on the
 * model, or hooks. BrowserKeys decides what a key means from a context gathered here, and the
 * menus are built as entries whose chosen command comes back to run(). The fold is known by its id
 * alone and looked up for each use, so commands that need it do nothing once the model has dropped
 * it. Items of a fold with a portalID are not moved to the trash from here.
 */
#include "UI/FoldView/FoldCommands.h"

#include "App/AppModel.h"
#include "App/SettingsStore.h"
#include "FoldView/ItemCommands.h"
#include "FoldView/ItemGestures.h"
#include "Folds/FoldListing.h"
#include "Panels/FoldBrowseState.h"

#include <QGuiApplication>
#include <QKeyEvent>

FoldCommands::FoldCommands(AppModel& model, QString foldId, FoldBrowseState& state, Hooks hooks)
    : m_model(model)
    , m_foldId(std::move(foldId))
    , m_state(state)
    , m_hooks(std::move(hooks))
{
}

std::optional<Fold> FoldCommands::fold() const
{
    for (const Fold& fold : m_model.folds())
        if (fold.id() == m_foldId)
            return fold;
    return std::nullopt;
}

QList<QUrl> FoldCommands::selected() const
{
    return m_state.selection().ordered(m_state.visible());
}

// The queue answers through a callback with the URLs that were refused. The callback holds its own
// copy of the flash hook, and shows nothing when didNotOpen() gives no message.
void FoldCommands::open(const QList<QUrl>& urls)
{
    m_hooks.open(urls, [flash = m_hooks.showFlash](const QList<QUrl>& refused) {
        if (const auto message = ItemCommands::didNotOpen(refused))
            flash(*message);
    });
}

void FoldCommands::copy(const QList<QUrl>& urls)
{
    m_hooks.copy(urls);
}

// Tests for a portal itself, whatever the caller offered; the key path does the same through
// canTrash.
void FoldCommands::trash(const QList<QUrl>& urls)
{
    const auto listed = fold();
    if (listed && !listed->portalID)
        m_model.trash(urls, *listed);
}

void FoldCommands::reveal(const QList<QUrl>& urls)
{
    m_hooks.reveal(urls);
}

// An item that is already selected keeps the whole selection: with a and b selected, a quick look
// at b leaves both, while one at c leaves c alone.
void FoldCommands::quickLook(const QUrl& url)
{
    if (!m_state.selection().items.contains(url))
        selectAlone(url);
    m_hooks.makeKey();
    m_hooks.showPreview();
}

void FoldCommands::beginRename(const QUrl& url)
{
    selectAlone(url);
    m_state.setDraft(url.adjusted(QUrl::StripTrailingSlash).fileName());
    m_state.setRenaming(FoldBrowseState::RenameTarget::item(url));
    m_hooks.makeKey();
}

void FoldCommands::cancelRename()
{
    m_state.setRenaming(std::nullopt);
}

// Lead and anchor go to the item as well, so neither is left on one that is no longer selected.
void FoldCommands::selectAlone(const QUrl& url)
{
    m_state.changeSelection([&](ItemSelection& selection) {
        selection = {};
        selection.items = { url };
        selection.lead = selection.anchor = url;
    });
}

// The trash and rename branches dereference the fold and the lead without a test of their own.
// They rely on itemAreaKey() giving trash only when canTrash is set and renameLead only when
// leadShown is.
bool FoldCommands::keyPressed(const BrowserKeys::Press& press)
{
    const auto targets = selected();
    const auto listed = fold();
    // A copy, since beginRename() resets the selection the lead came from.
    const auto lead = m_state.selection().lead;
    const BrowserKeys::Context context {
        .hasTargets = !targets.isEmpty(),
        .canTrash = listed && !listed->portalID,
        .searching = !m_state.search().isEmpty(),
        .leadShown = lead && m_state.visible().contains(*lead),
    };
    switch (BrowserKeys::itemAreaKey(press, context)) {
    case BrowserKeys::Command::none:
        return false;
    case BrowserKeys::Command::open:
        open(targets);
        return true;
    case BrowserKeys::Command::trash:
        m_model.trash(targets, *listed);
        return true;
    case BrowserKeys::Command::selectAll:
        m_state.changeSelection([&](ItemSelection& selection) { selection.selectAll(m_state.visible()); });
        return true;
    case BrowserKeys::Command::clearSearch:
        m_state.setSearch({});
        return true;
    case BrowserKeys::Command::togglePreview:
        m_hooks.togglePreview();
        return true;
    case BrowserKeys::Command::renameLead:
        beginRename(*lead);
        return true;
    case BrowserKeys::Command::type:
        // The typed text joins the search already there, so "p" after "re" makes "rep". The focus
        // then moves to the field, which receives the keys that follow.
        m_state.setSearch(m_state.search() + press.text);
        m_hooks.focusSearch();
        return true;
    }
    return false;
}

bool FoldCommands::keyPressed(const QKeyEvent& event, int columns)
{
    // Arrows are taken before the key table and count as handled even when the selection has
    // nowhere to go.
    if (const auto direction = BrowserKeys::arrow(event.key())) {
        // The modifiers held now, as the system reports them, so a Shift pressed after the
        // arrow began repeating still extends.
        const auto held = event.modifiers() | QGuiApplication::queryKeyboardModifiers();
        moveSelection(*direction, columns, held & Qt::ShiftModifier);
        return true;
    }
    return keyPressed(BrowserKeys::Press { event.key(), event.modifiers(), event.text() });
}

void FoldCommands::moveSelection(BrowserKeys::Direction direction, int columns, bool extending)
{
    const auto by = BrowserKeys::step(direction, columns);
    m_state.changeSelection([&](ItemSelection& selection) { selection.move(by, m_state.visible(), extending); });
}

// Returning false leaves the key to the field. Clearing falls through so that it also moves the
// focus to the item area; the other two commands move the focus and keep the search text.
bool FoldCommands::searchFieldKey(int key)
{
    switch (BrowserKeys::searchFieldKey(key)) {
    case BrowserKeys::SearchFieldCommand::none:
        return false;
    case BrowserKeys::SearchFieldCommand::clearToGrid:
        m_state.setSearch({});
        [[fallthrough]];
    case BrowserKeys::SearchFieldCommand::toGrid:
    case BrowserKeys::SearchFieldCommand::downToGrid:
        m_hooks.focusGrid();
        return true;
    }
    return false;
}

QList<FoldMenus::Entry> FoldCommands::foldMenu(bool showsBrowser) const
{
    const auto listed = fold();
    const FoldLayout layout = m_model.settings().layouts().value(m_foldId);
    FoldMenus::FoldInput input;
    input.listed = listed.has_value();
    input.isPortal = listed && listed->portalID;
    // A fold with no recorded portal state counts as available.
    const auto portal = m_model.portalStates().constFind(m_foldId);
    input.unavailable = portal != m_model.portalStates().cend() && portal->kind() == PortalState::Kind::unavailable;
    // A setting the layout does not store shows as its default: icons, small, by name, no tint.
    input.style = layout.style.value_or(FoldViewStyle::icons);
    input.iconSize = layout.iconSize.value_or(FoldIconSize::small);
    input.sort = layout.sort.value_or(FoldSort::name);
    input.tint = layout.tint.value_or(FoldTint::none);
    // Arranged afresh from the model instead of read from the visible list, so it also holds while
    // the browser is not on show. A search that matches nothing makes it false even in a full
    // fold.
    input.hasArranged = !FoldListing::arrange(m_model.items().value(m_foldId), input.sort, m_state.search()).isEmpty();
    // Without the browser the visible list is stale: its items may be gone.
    if (showsBrowser)
        input.selected = selected();
    return FoldMenus::foldMenu(input);
}

QList<FoldMenus::Entry> FoldCommands::itemMenu(const QUrl& item) const
{
    const auto listed = fold();
    return FoldMenus::itemActions(
        ItemGestures::targets(m_state.selection(), m_state.visible(), item), listed && listed->portalID);
}

// When no selected item is on show, the first visible one becomes the selection, with lead and
// anchor on it, so the preview has something to show. In an empty list the selection stays as it
// is and the preview is still toggled.
void FoldCommands::previewSelection()
{
    if (selected().isEmpty() && !m_state.visible().isEmpty())
        m_state.setSelection([&] {
            ItemSelection first;
            first.items = { m_state.visible().front() };
            first.lead = first.anchor = m_state.visible().front();
            return first;
        }());
    m_hooks.togglePreview();
}

// The URLs were fixed when the menu was built, but the fold is looked up now, as it may have gone
// while the menu was open. Quick look and rename use the first URL and ignore an empty list.
void FoldCommands::run(const FoldMenus::Command& command)
{
    using Kind = FoldMenus::Command::Kind;
    switch (command.kind) {
    case Kind::none:
        return;
    case Kind::revealFold:
        if (const auto listed = fold())
            reveal({ listed->url });
        return;
    case Kind::renameFold:
        m_hooks.beginFoldRename();
        return;
    case Kind::previewSelection:
        previewSelection();
        return;
    case Kind::open:
        open(command.urls);
        return;
    case Kind::quickLook:
        if (!command.urls.isEmpty())
            quickLook(command.urls.front());
        return;
    case Kind::reveal:
        reveal(command.urls);
        return;
    case Kind::copy:
        copy(command.urls);
        return;
    case Kind::rename:
        if (!command.urls.isEmpty())
            beginRename(command.urls.front());
        return;
    case Kind::trash:
        trash(command.urls);
        return;
    case Kind::choose:
        // The choice is copied into the change, which therefore does not depend on `command`
        // staying alive.
        if (command.choice)
            m_hooks.updateLayout([choice = *command.choice](FoldLayout& layout) { FoldMenus::apply(choice, layout); });
        return;
    case Kind::removePortal:
        if (const auto listed = fold())
            m_model.removePortal(*listed);
        return;
    case Kind::removeFold:
        if (const auto listed = fold())
            m_model.removeFold(*listed);
        return;
    }
}
