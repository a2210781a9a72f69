/*
 * Keeps the desktop panels in step with the model's folds and carries what happens to the panels
 * back to it. A sync closes, makes, raises or hides panels. Frames set from here are recorded so
 * that their late reports can be told from the user's own moves; those wait for the mouse button,
 * are snapped and then stored as the fold's layout. Closing and renaming are staged so that a
 * panel outlives the calls running in it and the keyboard can pass to its successor. These paths
 * share the table of panels and look entries up again after calls that may change it.
 */
#include "UI/Panels/FoldPanelController.h"

#include "App/AppModel.h"
#include "App/RenameCommit.h"
#include "App/SettingsStore.h"
#include "Folds/DisplayLayout.h"
#include "Panels/FoldSnapping.h"
#include "Panels/PanelFrames.h"
#include "Panels/WindowLevel.h"
#include "UI/FoldView/DesktopHandoff.h"
#include "UI/FoldView/FoldBrowser.h"
#include "UI/FoldView/FoldView.h"
#include "UI/FoldView/ThumbnailGenerator.h"
#include "UI/Panels/FoldPanel.h"

#include <QSet>
#include <QSizeF>

#include <algorithm>
#include <utility>

using namespace PanelFrames;

FoldPanelServices FoldPanelServices::live()
{
    FoldPanelServices services;
    services.open = &DesktopHandoff::open;
    services.reveal.openFolder = &DesktopHandoff::open;
    return services;
}

// The launch queue is built from the services and the scheduler, and the display preferences from
// the window system. Members initialise in declaration order, so those sources have to be declared
// ahead of what uses them.
FoldPanelController::FoldPanelController(
    AppModel& model, WindowSystem windows, Scheduler scheduler, FoldPanelServices services, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_windows(std::move(windows))
    , m_scheduler(std::move(scheduler))
    , m_services(std::move(services))
    , m_launches(m_services.open, m_scheduler)
    , m_display(DisplayPreferences {
          .reduceTransparency = !m_windows.compositing(),
          .increaseContrast = false,
          .reduceMotion = m_windows.reduceMotion(),
      })
    , m_thumbnailThreads(ThumbnailGenerator::makePool())
{
    m_windows.onScreensChanged(this, [this] { screensChanged(); });
}

FoldPanelController::~FoldPanelController()
{
    // The views read the display preferences and the launch queue of this controller.
    for (auto& [id, entry] : m_panels) {
        // Disconnected first, so that signals sent while the panel is being deleted do not reach a
        // controller that is itself going away.
        if (entry.panel)
            entry.panel->disconnect(this);
        delete entry.panel.data();
    }
    for (const QPointer<FoldPanel>& panel : std::as_const(m_closing))
        delete panel.data();
    delete m_retiring.panel.data();
}

void FoldPanelController::sync()
{
    // A copy: a panel made here may set off a refresh that replaces the list.
    const QList<Fold> folds = m_model.folds();
    // Every listed fold with a panel and no other panel: nothing vanished.
    qsizetype kept = 0;
    for (const Fold& fold : folds)
        kept += m_panels.contains(fold.id()) ? 1 : 0;
    // Four entries of which three are listed give a count of 3, so one has vanished and the set is
    // built. Equal counts skip that work.
    if (kept < qsizetype(m_panels.size())) {
        QSet<QString> listed;
        listed.reserve(folds.size());
        for (const Fold& fold : folds)
            listed.insert(fold.id());
        QStringList vanished;
        // The identifiers are collected before anything closes, because close erases from the
        // table this loop walks.
        for (const auto& [id, entry] : m_panels)
            if (!listed.contains(id))
                vanished << id;
        for (const QString& id : std::as_const(vanished))
            close(id);
    }

    const FoldPresentation presentation = m_model.presentation();
    for (const Fold& fold : folds) {
        const QString id = fold.id();
        auto it = m_panels.find(id);
        if (it == m_panels.end() || !it->second.panel) {
            FoldPanel* made = makePanel(fold);
            Entry& entry = m_panels[id];
            entry.panel = made;
            // Recorded here because a frame set inside makePanel found no entry pointing at the
            // new panel. Without it, the first late report of that frame could pass for a move by
            // the user.
            entry.frameSet = made->frame();
            startPlacing(id);
            Q_EMIT panelAdded(made);
            // Receivers of the signal may have changed the table, so the iterator is fetched anew
            // and the fold is skipped if its panel is gone.
            it = m_panels.find(id);
            if (it == m_panels.end() || !it->second.panel)
                continue;
        }
        FoldPanel& panel = *it->second.panel;
        if (panel.windowTitle() != fold.name)
            panel.setWindowTitle(fold.name);
        apply(presentation.raised, presentation.visible, panel);
    }

    if (presentation.raised && !m_wasRaised) {
        // Set before the signal, so that a sync started by a receiver does not announce the same
        // raise again.
        m_wasRaised = true;
        Q_EMIT raisedNow();
    }
    m_wasRaised = presentation.raised;
}

// Brings one panel to the wanted level and visibility. It goes to the front only when its level
// changes or it appears, so repeated syncs do not reshuffle the panels. Hiding clears a rename
// without committing it and gives back the preview before the window goes.
void FoldPanelController::apply(bool raised, bool visible, FoldPanel& panel)
{
    const int level = raised ? WindowLevel::floating : FoldPanel::desktopLevel;
    const bool levelChanged = panel.level() != level;
    if (levelChanged)
        panel.setLevel(level);
    if (visible) {
        if (levelChanged || !panel.isVisible()) {
            // Begins before the window is shown, since the window manager may shift it while
            // mapping it.
            if (!panel.isVisible())
                startPlacing(panel.foldID());
            panel.orderFront();
            panel.liftPreview();
        }
        return;
    }
    panel.state().setRenaming(std::nullopt);
    if (panel.controlsPreview())
        panel.handBackPreview();
    if (panel.isVisible())
        panel.orderOut();
}

// Builds a panel with its view and connects both to the controller. The caller adds the table
// entry afterwards, so the table's size still serves as the cascade index for a fold without a
// usable stored frame.
FoldPanel* FoldPanelController::makePanel(const Fold& fold)
{
    const QString id = fold.id();
    const int index = int(m_panels.size());
    const std::optional<FoldLayout> stored = storedLayout(id);
    const bool collapsed = stored && stored->collapsed;
    const Rect frame = opening(stored, configuration(), cascadedFrame(index));

    auto* panel = new FoldPanel(fold, frame, m_windows, m_services.preview);
    // The callbacks below are plain functions, which disconnecting the panel's signals does not
    // remove. Each therefore checks its guarded pointers, and those that act on a fold pass its
    // identifier so that the current panel is looked up at the time of the call.
    const QPointer<FoldPanelController> self(this);
    const QPointer<FoldPanel> weak(panel);
    panel->onCancel = [self] {
        if (self)
            self->m_model.lowerFolds();
    };
    panel->onPreviewLeft = [self, weak] {
        if (self && weak)
            Q_EMIT self->previewLeft(weak);
    };
    panel->onClickOutsideField = [self, id] {
        if (self)
            self->commitRename(id);
    };

    FoldActions actions;
    actions.toggleCollapse = [self, id] {
        if (self)
            self->toggleCollapse(id);
    };
    actions.makeKey = [weak] {
        if (weak)
            weak->makeKey();
    };
    actions.updateLayout = [self, id](const std::function<void(FoldLayout&)>& change) {
        if (self)
            self->updateLayout(id, change);
    };
    actions.togglePreview = [weak] {
        if (weak)
            weak->togglePreview();
    };
    actions.showPreview = [weak] {
        if (!weak)
            return;
        // A preview this panel already steers only follows the selection; toggling would close it.
        if (weak->controlsPreview())
            weak->selectionChanged();
        else
            weak->togglePreview();
    };
    actions.selectionChanged = [weak] {
        if (weak)
            weak->selectionChanged();
    };
    actions.moveCaretToEnd = [weak] {
        if (weak)
            weak->moveCaretToEnd();
    };
    actions.commitRename = [self, id] {
        if (self)
            self->commitRename(id);
    };
    actions.beginDrag = [weak](const QList<QUrl>& items) {
        if (weak)
            weak->beginDrag(items);
    };
    // The view reports the end of its own resize, so snapping follows directly, without polling
    // the mouse button.
    actions.resizeEnded = [self, weak] {
        if (self && weak)
            self->snap(weak, true);
    };
    actions.moveWindow = [weak] {
        if (weak)
            weak->startUserMove();
    };

    auto* view = new FoldView(m_model, id, panel->state(), actions, m_display, m_scheduler);
    view->openPrivacySettings = m_services.openPrivacySettings;
    new FoldBrowser(*view, m_model, panel->state(), actions, m_launches, m_services.reveal, *m_thumbnailThreads);
    view->sync();
    panel->setContent(view);
    applyLimits(*panel, collapsed);

    connect(panel, &FoldPanel::moved, this, [this, weak] { panelChanged(weak); });
    connect(panel, &FoldPanel::resized, this, [this, weak] { panelChanged(weak); });
    connect(panel, &FoldPanel::userMoveStarted, this, [this, weak] { snapWhenReleased(weak); });
    connect(panel, &FoldPanel::resignedKey, this, [this, id] { commitRename(id); });
    // setFrame leaves the size limits loose while an animation runs; they are tightened here,
    // according to the stored flag at that moment.
    connect(panel, &FoldPanel::frameAnimationFinished, this, [this, weak] {
        if (weak)
            applyLimits(*weak, isCollapsed(weak->foldID()));
    });

    moveOnScreenIfNeeded(*panel, index);
    return panel;
}

void FoldPanelController::close(const QString& foldId)
{
    const auto it = m_panels.find(foldId);
    if (it == m_panels.end())
        return;
    const QPointer<FoldPanel> panel = it->second.panel;
    // Gone from the table first: what closing sets off no longer reaches this fold's entry.
    m_panels.erase(it);
    if (!panel)
        return;
    // From here on the loss of the keyboard that closing brings can no longer start a rename
    // commit through resignedKey.
    panel->disconnect(this);
    // A panel that a rename replaces while it holds the keyboard stays on screen until its
    // successor has the keyboard: gone first, it would leave the window manager to hand the
    // keyboard to another program for a moment, which sends the folds back.
    if (m_renamingFrom == foldId && panel->isKey()) {
        // There is room for one waiting panel only, so an earlier one is closed before this one
        // takes its place.
        finishRetiring();
        m_retiring.panel = panel;
        return;
    }
    finishClosing(panel);
}

void FoldPanelController::finishClosing(FoldPanel* panel)
{
    panel->close();
    // The close may come from inside the panel's own call chain, or while a drag out of it runs
    // in a nested event loop: the object outlives both.
    if (panel->state().dragging()) {
        // Drops entries whose panel has been deleted since. The list exists so that the destructor
        // can still delete a panel whose drag has not ended.
        m_closing.removeAll(nullptr);
        m_closing << panel;
        connect(panel, &FoldPanel::dragEnded, panel, &QObject::deleteLater);
    } else {
        panel->deleteLater();
    }
}

// Settles the panel that close set aside during a rename. Without a successor it is closed at
// once; otherwise the successor's becameKey and a deadline compete, and whichever comes first
// finishes it.
void FoldPanelController::retireOnceKeyed(FoldPanel* successor)
{
    if (!m_retiring.panel)
        return;
    if (!successor) {
        finishRetiring();
        return;
    }
    m_retiring.keyed = connect(successor, &FoldPanel::becameKey, this, &FoldPanelController::finishRetiring);
    // A window manager that never gives the successor the keyboard does not keep both up.
    m_retiring.deadline = m_scheduler.schedule(retireDeadline, [this] { finishRetiring(); });
}

// Withdraws both triggers before closing, so that the slower one cannot later hit a newer waiting
// panel. The slot is emptied first as well, which makes a repeated or nested call do nothing.
void FoldPanelController::finishRetiring()
{
    disconnect(m_retiring.keyed);
    m_retiring.deadline.cancel();
    if (const QPointer<FoldPanel> old = std::exchange(m_retiring.panel, nullptr))
        finishClosing(old);
}

FoldPanel* FoldPanelController::panel(const QString& foldId) const
{
    const auto it = m_panels.find(foldId);
    return it == m_panels.end() ? nullptr : it->second.panel.data();
}

QList<FoldPanel*> FoldPanelController::panelsInFoldOrder() const
{
    QList<FoldPanel*> panels;
    for (const Fold& fold : m_model.folds())
        if (FoldPanel* p = panel(fold.id()))
            panels << p;
    return panels;
}

// For loops whose body stores layouts or sets frames: either may lead to a panel being deleted,
// which then shows as null instead of a dangling pointer.
QList<QPointer<FoldPanel>> FoldPanelController::guardedPanels() const
{
    QList<QPointer<FoldPanel>> panels;
    for (FoldPanel* p : panelsInFoldOrder())
        panels << p;
    return panels;
}

// Answers with the identifier only if the table still maps it to this very panel. A closed panel
// keeps its foldID, which another panel may hold by now, so comparing identifiers alone would not
// do. Null and replaced panels give an empty string.
QString FoldPanelController::foldIdOf(const FoldPanel* panel) const
{
    if (!panel)
        return {};
    const auto it = m_panels.find(panel->foldID());
    return it != m_panels.end() && it->second.panel == panel ? it->first : QString();
}

// The key comes from the full screen frames, not the visible ones, so a change of the work area
// alone does not switch to another set of stored frames.
QString FoldPanelController::configuration() const
{
    QList<Rect> frames;
    for (const ScreenFrames& screen : m_windows.screens())
        frames << screen.frame;
    return DisplayLayout::configurationKey(frames);
}

Rect FoldPanelController::cascadedFrame(int index) const
{
    const std::vector<ScreenFrames> screens = m_windows.screens();
    return cascaded(screens.empty() ? noScreen : screens.front().visibleFrame, index);
}

QList<Rect> FoldPanelController::visibleFrames() const
{
    QList<Rect> frames;
    for (const ScreenFrames& screen : m_windows.screens())
        frames << screen.visibleFrame;
    return frames;
}

// Matches against full frames but answers with the visible frame of the same screen; both lists
// share one order, so the index fits either. A frame no screen holds falls back to the main
// screen, and without a valid one there is no answer.
std::optional<Rect> FoldPanelController::screenOf(const Rect& frame) const
{
    const std::vector<ScreenFrames> screens = m_windows.screens();
    QList<Rect> frames;
    for (const ScreenFrames& screen : screens)
        frames << screen.frame;
    if (const std::optional<qsizetype> holding = screenHolding(frame, frames))
        return screens[std::size_t(*holding)].visibleFrame;
    const std::optional<std::size_t> main = m_windows.mainScreen();
    if (main && *main < screens.size())
        return screens[*main].visibleFrame;
    return std::nullopt;
}

// Returns a copy, which stays usable while a later store changes the map it came from.
std::optional<FoldLayout> FoldPanelController::storedLayout(const QString& foldId) const
{
    const SettingsStore::FoldLayouts& layouts = m_model.settings().layouts();
    const auto it = layouts.constFind(foldId);
    if (it == layouts.cend())
        return std::nullopt;
    return *it;
}

// A fold with nothing stored counts as expanded.
bool FoldPanelController::isCollapsed(const QString& foldId) const
{
    const SettingsStore::FoldLayouts& layouts = m_model.settings().layouts();
    const auto it = layouts.constFind(foldId);
    return it != layouts.cend() && it->collapsed;
}

void FoldPanelController::store(const QString& foldId, const FoldLayout& layout)
{
    m_model.settings().updateLayouts([&](SettingsStore::FoldLayouts& layouts) { layouts.insert(foldId, layout); });
}

// A collapsed panel gets the same minimum and maximum height, which leaves only its width free. An
// expanded one may grow without limit but not shrink below minimumExpandedHeight.
void FoldPanelController::applyLimits(FoldPanel& panel, bool collapsed)
{
    panel.setMinimumSize(int(minimumWidth), int(collapsed ? headerHeight : minimumExpandedHeight));
    panel.setMaximumSize(QWIDGETSIZE_MAX, collapsed ? int(headerHeight) : QWIDGETSIZE_MAX);
}

void FoldPanelController::setFrame(FoldPanel& panel, const Rect& frame, bool animate)
{
    // Mutes panelChanged and save while the frame is set. The former value is put back rather than
    // false, so a nested call does not end the muting of the outer one.
    const bool wasAdjusting = std::exchange(m_adjusting, true);
    const auto it = m_panels.find(panel.foldID());
    if (it != m_panels.end() && it->second.panel == &panel) {
        // Converting to native coordinates and back gives the frame as the window system can
        // report it. A height of 200.4, say, does not fit a whole-pixel rectangle, and
        // panelChanged compares for exact equality.
        it->second.frameSet = m_windows.fromNative(m_windows.toNative(frame));
        startPlacing(it->first);
    }
    // Loose limits while the frame changes, so that neither end of a collapse is clamped.
    panel.setMinimumSize(int(minimumWidth), int(headerHeight));
    panel.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    panel.setFrame(frame, animate);
    // An animated change gets its limits from frameAnimationFinished instead; fixing them now
    // would clamp the steps in between.
    if (!panel.isAnimatingFrame())
        applyLimits(panel, isCollapsed(panel.foldID()));
    m_adjusting = wasAdjusting;
}

// Pulls a panel back only when isReachable rejects its frame against the visible areas of all
// screens. With no screens at all it stays where it is, to be checked again when the screens
// change.
void FoldPanelController::moveOnScreenIfNeeded(FoldPanel& panel, int index)
{
    const Rect frame = panel.frame();
    if (DisplayLayout::isReachable(frame, headerHeight, visibleFrames()))
        return;
    const std::vector<ScreenFrames> screens = m_windows.screens();
    if (screens.empty())
        return;
    setFrame(panel, reachable(frame, screens.front().visibleFrame, index));
}

void FoldPanelController::focus(const QString& foldId)
{
    FoldPanel* p = panel(foldId);
    if (!p)
        return;
    if (isCollapsed(foldId))
        toggleCollapse(foldId);
    p->orderFront();
    giveKeyboard(p);
}

void FoldPanelController::giveKeyboard(FoldPanel* p, uint32_t time)
{
    // A panel that has left the table gets no keyboard, and no focus request is made in its name.
    const QString id = foldIdOf(p);
    if (id.isEmpty())
        return;
    // Heard before the window manager can answer: the keyboard is on its way from here on.
    Q_EMIT keyboardGiven(p);
    p->makeKey(time);
    m_model.setFocusRequest(id);
}

void FoldPanelController::toggleCollapse(const QString& foldId)
{
    FoldPanel* p = panel(foldId);
    if (!p)
        return;
    // A fold with no stored layout is taken as expanded at its present frame, so its first toggle
    // collapses it.
    const FoldLayout layout = storedLayout(foldId).value_or(FoldLayout::make(p->frame(), false));
    const bool expanding = layout.collapsed;
    const bool reduceMotion = m_windows.reduceMotion();
    m_display.setReduceMotion(reduceMotion);

    // Worked out from the layout before its flag is flipped, as the function expects the state
    // being left.
    const double height = toggledHeight(layout, configuration());
    // The stored flag first: the size limits the frame ends with follow it.
    FoldLayout toggled = layout;
    toggled.collapsed = !expanding;
    store(foldId, toggled);
    setFrame(*p, withHeight(p->frame(), height), !reduceMotion);
}

// Makes the panels agree. With one of three collapsed, only that one is toggled and all end
// expanded; with none collapsed, all three are toggled shut. The question is settled before the
// loop, since each toggle changes the stored flags it depends on.
void FoldPanelController::toggleAllCollapsed()
{
    const QList<FoldPanel*> panels = panelsInFoldOrder();
    const bool someCollapsed
        = std::ranges::any_of(panels, [this](const FoldPanel* p) { return isCollapsed(p->foldID()); });
    for (const FoldPanel* p : panels)
        if (isCollapsed(p->foldID()) == someCollapsed)
            toggleCollapse(p->foldID());
}

// Applies the change to a copy and stores the result. A fold without a panel is left alone,
// because its frame is needed when nothing is stored yet.
void FoldPanelController::updateLayout(const QString& foldId, const std::function<void(FoldLayout&)>& change)
{
    FoldPanel* p = panel(foldId);
    if (!p)
        return;
    FoldLayout layout = storedLayout(foldId).value_or(FoldLayout::make(p->frame(), false));
    change(layout);
    store(foldId, layout);
}

void FoldPanelController::cleanUp()
{
    const std::vector<ScreenFrames> screens = m_windows.screens();
    if (screens.empty())
        return;
    const QList<QPointer<FoldPanel>> panels = guardedPanels();
    QList<QSizeF> sizes;
    for (const FoldPanel* p : panels) {
        const Rect frame = p->frame();
        // A collapsed panel counts with the header's height whatever its frame says, as that may
        // still be shrinking in an animation.
        sizes << QSizeF(frame.width, isCollapsed(p->foldID()) ? headerHeight : frame.height);
    }
    const std::vector<Rect> widgets = m_windows.widgetFrames();
    const QList<Rect> frames
        = FoldSnapping::arranged(sizes, screens.front().visibleFrame, QList<Rect>(widgets.begin(), widgets.end()));
    // Sizes and frames follow the order of the panels, so one index serves all three. Panels
    // beyond the last arranged frame keep their place.
    for (qsizetype i = 0; i < panels.size() && i < frames.size(); ++i)
        if (panels[i])
            setFrame(*panels[i], frames[i]);
    for (const QPointer<FoldPanel>& p : panels)
        save(p);
}

// Takes one layout per live panel, for the present arrangement of screens. A fold with nothing
// stored is recorded where it stands, as expanded.
FoldPanelController::Layouts FoldPanelController::snapshot() const
{
    Layouts layouts;
    const QString key = configuration();
    for (const auto& [id, entry] : m_panels) {
        if (!entry.panel)
            continue;
        const Rect current = entry.panel->frame();
        const std::optional<FoldLayout> stored = storedLayout(id);
        layouts.insert(
            id, FoldLayout::make(stored ? recorded(*stored, key, current) : current, stored && stored->collapsed));
    }
    return layouts;
}

void FoldPanelController::restore(const Layouts& layouts)
{
    m_model.lowerFolds();
    const QString key = configuration();
    int index = 0;
    for (const QPointer<FoldPanel>& p : guardedPanels()) {
        // Counts skipped panels too, so that a panel's cascade slot depends on its place in the
        // list and not on what happened to those before it.
        const int count = index++;
        if (!p)
            continue;
        const auto saved = layouts.constFind(p->foldID());
        // A damaged entry is not applied; the panel keeps where it stands.
        if (saved == layouts.cend() || !FoldLayout::isPlausible(saved->frame))
            continue;
        // Starts from the stored layout so that frames recorded for other screen arrangements
        // survive; only the flag and the frame under the current key are replaced.
        FoldLayout layout = storedLayout(p->foldID()).value_or(*saved);
        layout.collapsed = saved->collapsed;
        layout.record(saved->frame, key);
        // Stored before the frame is set, because setFrame reads the collapsed flag back to choose
        // the size limits. Storing may also cost the panel its life, hence the second check.
        store(p->foldID(), layout);
        if (!p)
            continue;
        setFrame(*p, saved->collapsed ? headerOf(saved->frame) : saved->frame);
        moveOnScreenIfNeeded(*p, count);
    }
}

void FoldPanelController::beginRename(const QString& foldId)
{
    FoldPanel* p = panel(foldId);
    const auto fold = std::ranges::find_if(m_model.folds(), [&](const Fold& f) { return f.id() == foldId; });
    if (!p || fold == m_model.folds().end())
        return;
    // Copied now, since opening the fold below stores a layout and may replace the list the
    // iterator points into.
    const QString name = fold->name;
    if (isCollapsed(foldId))
        toggleCollapse(foldId);
    p->orderFront();
    p->makeKey();
    // The draft is in place before the rename begins, so whatever reacts to its start finds the
    // current name.
    p->state().setDraft(name);
    p->state().setRenaming(FoldBrowseState::RenameTarget::fold());
}

void FoldPanelController::commitRename(const QString& foldId)
{
    // The rename may close this very panel (a fold's identifier is its name): it is only
    // scheduled for deletion, so its state outlives the call.
    const QPointer<FoldPanel> p = panel(foldId);
    if (!p || !p->state().renaming())
        return;
    // Asked before the rename, because afterwards this panel may be closed and its focus lost.
    const bool hadKeyboard = p->isKey();
    // The new panel opens where this one stands, even if it was never moved and so has no
    // stored frame to carry.
    const QString wasRenaming = std::exchange(m_renamingFrom, foldId);
    const std::optional<QString> renamed = ::commitRename(m_model, foldId, p->state(), layoutAsItStands(*p, foldId));
    m_renamingFrom = wasRenaming;
    FoldPanel* successor = renamed ? panel(*renamed) : nullptr;
    // Runs before the successor is given the keyboard, so that its becameKey finds the connection
    // already made. If the rename produced no successor, the old panel closes right here.
    if (m_retiring.panel == p)
        retireOnceKeyed(successor);
    // A fold's identifier is its name: the rename replaced the panel, and the new one takes over
    // the keyboard the old one held.
    if (successor && hadKeyboard)
        giveKeyboard(successor);
}

void FoldPanelController::commitRenames()
{
    QStringList ids;
    // The identifiers are copied out because a committed rename removes and adds entries of the
    // table.
    for (const auto& [id, entry] : m_panels)
        ids << id;
    for (const QString& id : std::as_const(ids))
        commitRename(id);
}

// Sorts the user's moves and resizes from all other reports. Changes made here, animation steps,
// reports during a running poll, echoes of a known frame and the window manager's own adjustments
// end in this method; what remains goes on to be snapped.
void FoldPanelController::panelChanged(FoldPanel* p)
{
    if (!p || m_adjusting || p->isAnimatingFrame())
        return;
    const auto it = m_panels.find(p->foldID());
    if (it == m_panels.end() || it->second.panel != p || it->second.snapping)
        return;
    Entry& entry = it->second;
    // The window system reports the frames set here too, often after the change has ended.
    const Rect frame = p->frame();
    if (entry.frameSet && *entry.frameSet == frame)
        return;
    // A window manager adjusts a frame it was just given (placing a window it maps, keeping it
    // in the work area, following a screen change) while no button is down; a move or resize of
    // its own (a modifier drag, a keyboard move) comes at any other time, or with a button held.
    if (entry.placing && !m_windows.buttonDown()) {
        entry.frameSet = frame;
        return;
    }
    snapWhenReleased(p);
}

void FoldPanelController::startPlacing(const QString& foldId)
{
    const auto it = m_panels.find(foldId);
    if (it == m_panels.end())
        return;
    it->second.placing = true;
    // Captures the identifier rather than the entry, as the fold may be closed before the time is
    // up.
    it->second.placingEnd = m_scheduler.schedule(placingTime, [this, foldId] {
        if (const auto found = m_panels.find(foldId); found != m_panels.end())
            found->second.placing = false;
    });
}

// One drag reports many positions; the flag lets the first of them start the polling and turns the
// others away until it ends.
void FoldPanelController::snapWhenReleased(FoldPanel* p)
{
    if (!p)
        return;
    const auto it = m_panels.find(p->foldID());
    if (it == m_panels.end() || it->second.panel != p || it->second.snapping)
        return;
    it->second.snapping = true;
    pollButton(it->first);
}

// Calls itself through the scheduler until the button is up and the toolkit agrees with the window
// server about the panel's place, then snaps once. It looks the entry up anew each time, so a fold
// closed in between simply ends the chain.
void FoldPanelController::pollButton(const QString& foldId)
{
    const auto it = m_panels.find(foldId);
    if (it == m_panels.end())
        return;
    Entry& entry = it->second;
    if (!entry.panel) {
        entry.snapping = false;
        return;
    }
    const bool down = m_windows.buttonDown();
    // Snapping from a place the toolkit has not heard of yet would throw the window back.
    const bool settling = !down && entry.settling < settlePolls && [&] {
        const std::optional<QRect> server = m_windows.placeOnServer(entry.panel->windowHandle());
        return server && server->topLeft() != entry.panel->geometry().topLeft();
    }();
    // While the two places differ the count rises by one each poll; on reaching settlePolls,
    // snapping goes ahead regardless. A button pressed again sets it back to 0, and a server that
    // gives no place counts as settled.
    entry.settling = settling ? entry.settling + 1 : 0;
    if (down || settling) {
        entry.snapTask = m_scheduler.schedule(snapPoll, [this, foldId] { pollButton(foldId); });
        return;
    }
    entry.snapping = false;
    // A window manager's resize (a modifier and a right drag) changes the size; a move does not.
    const Rect frame = entry.panel->frame();
    // frameSet still holds the last frame known before the user's change. Going from 300 by 200 to
    // 300 by 260 is thus a resize, while a new position at the same size, or no known frame, is a
    // move.
    const bool resized
        = entry.frameSet && (entry.frameSet->width != frame.width || entry.frameSet->height != frame.height);
    snap(entry.panel, resized);
}

void FoldPanelController::snap(FoldPanel* p, bool resizing)
{
    if (!p || foldIdOf(p).isEmpty())
        return;
    QList<Rect> others;
    // Hidden panels are left out, so nothing snaps to an edge the user cannot see.
    for (const auto& [id, entry] : m_panels)
        if (entry.panel && entry.panel != p && entry.panel->isVisible())
            others << entry.panel->frame();
    const std::vector<Rect> widgetFrames = m_windows.widgetFrames();
    const QList<Rect> widgets(widgetFrames.begin(), widgetFrames.end());
    others.append(widgets);

    const Rect frame = p->frame();
    const std::optional<Rect> bounds = screenOf(frame);
    if (!bounds) {
        save(p);
        return;
    }
    Rect snapped;
    if (resizing) {
        snapped = FoldSnapping::resized(frame, others, *bounds, QSizeF(p->minimumSize()), isCollapsed(p->foldID()));
    } else {
        // Widgets are checked again after the snap, since lining up with a neighbour may itself
        // push the panel onto one.
        snapped = FoldSnapping::avoiding(FoldSnapping::moved(frame, others, *bounds), widgets, *bounds);
    }
    if (snapped != frame)
        setFrame(*p, snapped);
    save(p);
    // Where the user left it (snapped) is known now: its late reports start nothing.
    if (const auto it = m_panels.find(p->foldID()); it != m_panels.end() && it->second.panel == p)
        it->second.frameSet = p->frame();
}

void FoldPanelController::save(FoldPanel* p)
{
    // A frame read halfway through a change would be stored as if the user had chosen it.
    if (!p || m_adjusting || p->isAnimatingFrame())
        return;
    const QString id = foldIdOf(p);
    if (id.isEmpty())
        return;
    const std::optional<FoldLayout> stored = storedLayout(id);
    const FoldLayout layout = layoutAsItStands(*p, id);
    if (stored && *stored == layout)
        return;
    store(id, layout);
}

// Builds the layout without storing it, so commitRename can hand it to the successor and save can
// compare it first. Only the record for the present screens is renewed; the others come along from
// the stored layout.
FoldLayout FoldPanelController::layoutAsItStands(const FoldPanel& p, const QString& foldId) const
{
    const Rect current = p.frame();
    FoldLayout layout = storedLayout(foldId).value_or(FoldLayout::make(current, false));
    const QString key = configuration();
    layout.record(recorded(layout, key, current), key);
    return layout;
}

// Moves the panels to what is stored for the new arrangement of screens. Nothing is saved here, so
// a short-lived arrangement does not overwrite the frames recorded for another.
void FoldPanelController::screensChanged()
{
    m_model.lowerFolds();
    m_display.setReduceTransparency(!m_windows.compositing());
    m_display.setReduceMotion(m_windows.reduceMotion());
    const QString key = configuration();
    int index = 0;
    for (const QPointer<FoldPanel>& p : guardedPanels()) {
        const int count = index++;
        if (!p)
            continue;
        // The window manager moves windows off a screen that went away by itself.
        startPlacing(p->foldID());
        // Only a plausible frame recorded under exactly this key is applied. Without one the panel
        // stays where it is and the check below moves it only if it cannot be reached.
        if (const std::optional<FoldLayout> stored = storedLayout(p->foldID()); stored && stored->displays) {
            const auto it = stored->displays->constFind(key);
            if (it != stored->displays->cend() && FoldLayout::isPlausible(*it))
                setFrame(*p, stored->collapsed ? headerOf(*it) : *it);
        }
        moveOnScreenIfNeeded(*p, count);
    }
}
