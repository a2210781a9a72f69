/*
 * Assembles a fold panel and keeps it in step with the model, the settings, the browse state and
 * the display preferences. Their signals lead to sync(), which reads everything again and pushes
 * it into the header, the notice and the overlays, so no copy of the shown data is kept. Flash
 * messages and refused drops are timed holds that end in another sync(). Focus runs in a loop:
 * Qt's focus changes, focus requests and renames go to m_focus, and perform() carries out the
 * effects it answers with.
 */
#include "UI/FoldView/FoldView.h"

#include "App/AppModel.h"
#include "App/SettingsStore.h"
#include "FoldView/DropDecision.h"
#include "FoldView/FoldNotice.h"
#include "FoldView/FoldStatus.h"
#include "FoldView/FoldSurface.h"
#include "FoldView/HeaderTexts.h"
#include "Folds/FoldListing.h"
#include "Panels/FoldBrowseState.h"
#include "UI/FoldView/DisplayAccessibility.h"
#include "UI/FoldView/FoldHeader.h"
#include "UI/FoldView/NoticeView.h"
#include "UI/FoldView/PanelColors.h"
#include "UI/FoldView/RefusalBanner.h"
#include "UI/FoldView/ResizeGrip.h"
#include "UI/SystemSettingsHint.h"

#include <QAccessible>
#include <QApplication>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWindow>

namespace
{

// A child that only paints, letting the pointer through: the divider and the border on top.
class Painted : public QWidget
{
public:
    // The paint callback draws in this widget's own coordinates, and anything outside its
    // rectangle is clipped.
    Painted(QWidget* parent, std::function<void(QPainter&)> paint)
        : QWidget(parent)
        , m_paint(std::move(paint))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_paint(painter);
    }

private:
    std::function<void(QPainter&)> m_paint;
};

// Empty when the model has no portal state for this fold.
std::optional<PortalState::Kind> portalKind(const AppModel& model, const QString& foldId)
{
    const auto state = model.portalStates().constFind(foldId);
    if (state == model.portalStates().cend())
        return std::nullopt;
    return state->kind();
}

} // namespace

// The model, browse state and display are held by reference and must outlive the view. The child
// widgets are created in the order the class declares them, which matters because m_pages,
// m_notice and m_browserHost are built on m_content. The divider's lambda fills the whole panel's
// rect(), which clipping cuts down to its own one-pixel strip.
FoldView::FoldView(AppModel& model, QString foldId, FoldBrowseState& state, FoldActions actions,
    DisplayAccessibility& display, Scheduler scheduler, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_foldId(std::move(foldId))
    , m_state(state)
    , m_actions(std::move(actions))
    , m_display(display)
    , m_scheduler(std::move(scheduler))
    , m_header(new FoldHeader(this))
    , m_divider(new Painted(this, [this](QPainter& p) { p.fillRect(rect(), PanelColors::separator(palette())); }))
    , m_content(new QWidget(this))
    , m_pages(new QStackedLayout(m_content))
    , m_notice(new NoticeView(m_content))
    , m_browserHost(new QWidget(m_content))
    , m_banner(new RefusalBanner(this))
    , m_grip(new ResizeGrip(this))
    , m_border(new Painted(this, [this](QPainter& p) { paintBorder(p); }))
{
    setAcceptDrops(true);
    setFocusPolicy(Qt::NoFocus);
    m_divider->setFixedHeight(1);
    m_pages->addWidget(m_notice);
    m_pages->addWidget(m_browserHost);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(m_divider);
    column->addWidget(m_content, 1);
    // While collapsed, the content that normally takes all spare height is hidden; this stretch
    // takes it instead, so the header stays at the top.
    column->addStretch(0);

    // Moves the panel's outline into the child's coordinates. For a banner at y = 160 in a panel
    // 200 high, the outline shifts up by 160 and its bottom edge lands at 40, the banner's own
    // bottom.
    m_header->outline = [this] { return outline().translated(-QPointF(m_header->pos())); };
    m_banner->outline = [this] { return outline().translated(-QPointF(m_banner->pos())); };
    m_header->onClick = [this] { m_actions.toggleCollapse(); };
    m_header->onToggle = [this] { m_actions.toggleCollapse(); };
    m_header->onDoubleClick = [this] { beginFoldRename(); };
    // A supplied moveWindow action takes precedence over the system move. The window handle is
    // null until the window has a native counterpart, and then the drag does nothing.
    m_header->onMove = [this] {
        if (m_actions.moveWindow)
            m_actions.moveWindow();
        else if (QWindow* handle = window()->windowHandle())
            handle->startSystemMove();
    };
    m_header->onDraft = [this](const QString& draft) { m_state.setDraft(draft); };
    m_header->onCommit = [this] { m_actions.commitRename(); };
    m_header->onCancel = [this] { m_state.setRenaming(std::nullopt); };
    m_notice->onRetry = [this] { m_model.refresh(); };
    m_notice->onOpenSettings = [this] { openFilesPrivacy(); };
    m_grip->onEnd = [this] { m_actions.resizeEnded(); };
    setFieldWidget(Field::name, m_header->renameField());
    setFieldWidget(Field::notice, m_notice);

    for (auto changed : { &AppModel::foldsChanged, &AppModel::portalStatesChanged, &AppModel::misplacedPortalsChanged,
             &AppModel::foldProblemsChanged, &AppModel::foldsRaisedChanged })
        connect(&m_model, changed, this, &FoldView::sync);
    // Other folds' items are none of this panel's business.
    connect(&m_model, &AppModel::itemsChanged, this, [this](const QSet<QString>& foldIds) {
        if (foldIds.contains(m_foldId))
            sync();
    });
    connect(&m_model.settings(), &SettingsStore::layoutsChanged, this, &FoldView::sync);
    // A request for another fold, or the clearing of one, is none of this panel's business.
    connect(&m_model, &AppModel::focusRequestChanged, this, [this] {
        if (isVisible())
            focusRequested();
    });
    // sync() comes first so that the header has the new rename state before focus is sent to a
    // field. A hidden panel leaves focus alone; showEvent() catches up on it.
    connect(&m_state, &FoldBrowseState::renamingChanged, this, [this] {
        sync();
        if (isVisible())
            renamingChanged();
    });
    connect(&m_state, &FoldBrowseState::draftChanged, this, &FoldView::sync);
    connect(&m_state, &FoldBrowseState::searchChanged, this, &FoldView::sync);
    for (auto changed : { &DisplayAccessibility::reduceTransparencyChanged,
             &DisplayAccessibility::increaseContrastChanged, &DisplayAccessibility::reduceMotionChanged })
        connect(&m_display, changed, this, &FoldView::sync);
    // This signal reports focus changes in the whole application; focusMoved() picks out those
    // that touch this panel.
    connect(qApp, &QApplication::focusChanged, this, &FoldView::focusMoved);

    m_banner->hide();
    sync();
}

FoldView::~FoldView()
{
    // The children go after this part of the view: a focused one that goes reports a focus change,
    // which must not reach the rules any more.
    disconnect(qApp, nullptr, this, nullptr);
}

FoldFacts FoldView::facts() const
{
    return FoldFacts::of(m_foldId, m_model.folds(), m_model.settings().layouts());
}

// Filters and sorts on every call, so callers avoid it where a plain count will do. A fold without
// items in the model gives an empty list.
QList<FoldItem> FoldView::arranged() const
{
    return FoldListing::arrange(m_model.items().value(m_foldId), facts().sort, m_state.search());
}

// Passes on the full item count, not the number of search matches, so a search that finds nothing
// does not count as an empty fold.
FoldContent FoldView::content() const
{
    const auto items = m_model.items().constFind(m_foldId);
    return chooseFoldContent({ portalKind(m_model, m_foldId), m_model.misplacedPortals().contains(m_foldId),
        m_model.foldProblems().contains(m_foldId), items == m_model.items().cend() ? 0 : items->size() });
}

// True only for portals, both while a drag hovers and for as long as the hold started by a refused
// drop lasts.
bool FoldView::refusingDrop() const
{
    return facts().isPortal && (m_dropTargeted || m_refusal.held());
}

// m_flash keeps its last text after the wait ends; the hold decides whether it still counts.
std::optional<QString> FoldView::flash() const
{
    if (!m_flashHold.held())
        return std::nullopt;
    return m_flash;
}

// The items are arranged only when there is a search. With 12 items and no search both counts are
// 12; with a search that matches 3 they are 12 and 3.
QString FoldView::status() const
{
    const FoldFacts f = facts();
    const qsizetype count = m_model.items().value(m_foldId).size();
    return foldStatus({ .flash = flash(),
        .refusingDrop = refusingDrop(),
        .portalState = portalKind(m_model, m_foldId),
        .foldsRaised = m_model.foldsRaised(),
        .isKey = isActiveWindow(),
        .itemCount = count,
        .search = m_state.search(),
        .arrangedCount = m_state.search().isEmpty() ? count : arranged().size(),
        .isPortal = f.isPortal,
        .sort = f.sort });
}

// Brings every visible part up to date from current values, whatever changed, so any signal can be
// connected to it. It needs all child widgets to exist, which is why the constructor calls it
// last.
void FoldView::sync()
{
    const FoldFacts f = facts();
    const auto renaming = m_state.renaming();
    m_header->present({ .displayName = f.displayName,
        .nameHidden = f.nameHidden,
        .status = status(),
        .collapsed = f.collapsed,
        .isPortal = f.isPortal,
        .path = f.path,
        .tint = f.tint,
        .increaseContrast = m_display.increaseContrast(),
        .reduceMotion = m_display.reduceMotion(),
        .foldsRaised = m_model.foldsRaised(),
        .renamingFold = renaming && renaming->kind == FoldBrowseState::RenameTarget::Kind::fold,
        .draft = m_state.draft() });

    const FoldContent shown = content();
    if (shown == FoldContent::browser) {
        m_pages->setCurrentWidget(m_browserHost);
    } else {
        // The notice gets its text before it becomes the current page, so the old text is not
        // shown first.
        m_notice->present(
            FoldNotice::of(shown, f.path, m_model.foldProblems().value(m_foldId)), FoldNotice::emptyText(f.isPortal));
        m_pages->setCurrentWidget(m_notice);
    }
    m_divider->setVisible(!f.collapsed);
    m_content->setVisible(!f.collapsed);
    m_grip->setVisible(!f.collapsed);
    m_banner->setVisible(refusingDrop() && !f.collapsed);
    // Visibility has just changed, so the banner, grip and border are placed and stacked again.
    placeOverlays();
    update();
    // The border reads the drop and tint state when it paints, so it is asked to repaint along
    // with the surface.
    m_border->update();
}

QPainterPath FoldView::outline() const
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), FoldSurface::cornerRadius, FoldSurface::cornerRadius);
    return path;
}

// Lays the window colour down first and the tint over it, both inside the rounded outline. The
// tint is skipped when the fold has no tint colour or the surface gives no opacity for it.
void FoldView::paintEvent(QPaintEvent*)
{
    const FoldFacts f = facts();
    const FoldSurface surface = FoldSurface::of(m_display.preferences(), f.tint, m_dropTargeted, f.isPortal);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = outline();
    painter.fillPath(path, PanelColors::faded(PanelColors::window(palette()), surface.backgroundOpacity));
    if (const auto tint = PanelColors::tint(f.tint); tint && surface.tintOpacity)
        painter.fillPath(path, PanelColors::faded(*tint, *surface.tintOpacity));
}

void FoldView::paintBorder(QPainter& painter) const
{
    const FoldFacts f = facts();
    const FoldSurface surface = FoldSurface::of(m_display.preferences(), f.tint, m_dropTargeted, f.isPortal);
    const QColor colour = surface.border == FoldSurface::Border::accent ? PanelColors::accent(palette())
                                                                        : PanelColors::separator(palette());
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, surface.borderWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Inside the outline: inset by half the line.
    const double half = surface.borderWidth / 2;
    // A pen straddles its path, so a border 2 wide moves the rectangle in by 1 on each side and
    // takes 1 off the radius. The outer edge of the line then follows outline().
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), FoldSurface::cornerRadius - half,
        FoldSurface::cornerRadius - half);
}

void FoldView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeOverlays();
}

// The banner, grip and border are outside the layout, so they must be placed by hand on each
// resize and sync. Each raise() puts a widget on top, so the order of the calls makes the border
// topmost, then the grip, then the banner. The border ignores the mouse, so the grip beneath it
// can still be dragged.
void FoldView::placeOverlays()
{
    // heightForWidth() is -1 for a widget without a width-dependent height; the size hint is used
    // then. A 40-high banner in a panel 200 high starts at y = 160.
    const int bannerHeight = m_banner->heightForWidth(width());
    const int shownHeight = bannerHeight > 0 ? bannerHeight : m_banner->sizeHint().height();
    m_banner->setGeometry(0, height() - shownHeight, width(), shownHeight);
    m_grip->move(width() - m_grip->width() - ResizeGrip::inset, height() - m_grip->height() - ResizeGrip::inset);
    m_border->setGeometry(rect());
    m_banner->raise();
    m_grip->raise();
    m_border->raise();
}

// Spontaneous events come from the window system, as when a window is restored, and change nothing
// here.
void FoldView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    // The waits start afresh while something is still held: a refusal long past never returns.
    if (const auto key = m_flashHold.resume())
        startWait(m_flashHold, *key, m_flashWait);
    if (const auto key = m_refusal.resume())
        startWait(m_refusal, *key, m_refusalWait);
    // Requests and renames that arrived while the panel was hidden were skipped by the signal
    // handlers, so both are handled now.
    focusRequested();
    renamingChanged();
}

// Pauses both holds and drops their scheduled tasks. showEvent() schedules a new wait for each
// hold whose resume() returns a key.
void FoldView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    m_flashHold.pause();
    m_refusal.pause();
    m_flashWait.cancel();
    m_refusalWait.cancel();
}

// Activation feeds isKey in the status line, and a palette change needs the surface and border
// painted in the new colours.
void FoldView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::PaletteChange)
        sync();
}

// Return counts only without modifiers, in an expanded panel of the active window. Any other key
// is ignored so that it travels on to the parent widget.
void FoldView::keyPressEvent(QKeyEvent* event)
{
    // "Try Again" is the default button while the denied notice shows.
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isReturn && event->modifiers() == Qt::NoModifier && content() == FoldContent::denied && !facts().collapsed
        && isActiveWindow()) {
        m_model.refresh();
        event->accept();
        return;
    }
    event->ignore();
}

// The task carries the key of the start or resume it belongs to, and syncs only if expire()
// accepts that key. It keeps a reference to `hold`, so pass one of the view's own members, not a
// local.
void FoldView::startWait(TransientHold& hold, std::uint64_t key, TaskHandle& handle)
{
    handle = m_scheduler.schedule(hold.duration(), [this, &hold, key] {
        if (hold.expire(key))
            sync();
    });
}

// A new message replaces the text and starts the hold again, even while an earlier one is showing.
// It is announced after sync() has passed it to the header.
void FoldView::showFlash(const QString& message)
{
    m_flash = message;
    ++m_flashes;
    startWait(m_flashHold, m_flashHold.start(), m_flashWait);
    sync();
    announce(message);
}

void FoldView::announce(const QString& message)
{
    // No announcement event before Qt 6.8: an alert from the status line carries the message.
    QLabel* line = m_header->statusLabel();
    line->setAccessibleName(message);
    QAccessibleEvent event(line, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

// The draft is set before the rename starts, because setRenaming() triggers a sync and a focus
// change that should already find the right text. The panel is then made key so that typing
// reaches the field.
void FoldView::beginFoldRename()
{
    const FoldFacts f = facts();
    m_state.setDraft(HeaderTexts::renameDraft(f.nameHidden, f.displayName));
    m_state.setRenaming(FoldBrowseState::RenameTarget::fold());
    m_actions.makeKey();
}

void FoldView::openFilesPrivacy()
{
    if (!openPrivacySettings())
        showFlash(systemSettingsHint(SystemSettingsPage::filesAndFolders));
}

// The model is given the files only for `taken`, where the fold must be known because it is
// dereferenced. A portal's refusal is counted and held for a while, and still returns false, so
// dropEvent() tells the source that nothing was taken.
bool FoldView::drop(const QList<QUrl>& urls)
{
    const DropDecision decision = DropDecision::of(urls, facts().fold);
    switch (decision.kind) {
    case DropDecision::Kind::ignored:
        return false;
    case DropDecision::Kind::taken:
        m_model.drop(decision.files, *facts().fold);
        return true;
    case DropDecision::Kind::refusedByPortal:
        ++m_refusedDrops;
        startWait(m_refusal, m_refusal.start(), m_refusalWait);
        sync();
        return false;
    }
    return false;
}

// Syncs only when the value really changes, so repeating the same state costs no redraw.
void FoldView::setDropTargeted(bool targeted)
{
    if (std::exchange(m_dropTargeted, targeted) != targeted)
        sync();
}

// Portals accept the drag as well: Qt sends no drop to a widget that ignored the enter, and the
// refusal has to show while the files hover. Only drags without URLs are turned away here.
void FoldView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasUrls())
        return event->ignore();
    setDropTargeted(true);
    // The model moves the files itself: the source must never delete what it dragged.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// Answers with the copy action again on each move; accepting the proposed action instead could let
// a move through.
void FoldView::dragMoveEvent(QDragMoveEvent* event)
{
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void FoldView::dragLeaveEvent(QDragLeaveEvent* event)
{
    setDropTargeted(false);
    event->accept();
}

void FoldView::dropEvent(QDropEvent* event)
{
    // No leave event follows a drop, so the hover state is cleared here. If a portal refuses the
    // drop, the hold started in drop() keeps the banner up.
    setDropTargeted(false);
    if (drop(event->mimeData()->urls())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

// Registering a field again replaces its widget. The map holds QPointers, so a destroyed widget
// reads as null.
void FoldView::setFieldWidget(Field field, QWidget* widget)
{
    m_fieldWidgets.insert(field, widget);
}

// Climbs from the widget towards the panel and returns the first registered field it meets. A
// button inside the notice, for example, gives Field::notice. Null, an unregistered child and a
// widget outside the panel all give nothing.
std::optional<FoldView::Field> FoldView::fieldOf(QWidget* widget) const
{
    for (; widget && widget != this; widget = widget->parentWidget())
        for (auto it = m_fieldWidgets.cbegin(); it != m_fieldWidgets.cend(); ++it)
            if (it.value() == widget)
                return it.key();
    return std::nullopt;
}

FoldFocus::Context FoldView::focusContext() const
{
    return { .showsBrowser = showsBrowser(),
        .renaming = m_state.renaming().has_value(),
        .nothingSelected = m_state.selection().items.isEmpty(),
        .arrangedEmpty = arranged().isEmpty() };
}

void FoldView::focusRequested()
{
    // Working out the focus context sorts the items: only the panel asked for does it.
    if (m_model.focusRequest() != m_foldId)
        return;
    perform(m_focus.requested(m_model.focusRequest(), m_foldId, focusContext()));
}

// An empty field tells the focus rules that no rename is running.
void FoldView::renamingChanged()
{
    const auto renaming = m_state.renaming();
    std::optional<Field> field;
    if (renaming)
        field = renaming->kind == FoldBrowseState::RenameTarget::Kind::fold ? Field::name : Field::itemName;
    perform(m_focus.renamingChanged(field, focusContext()));
}

// A move between two children takes the first branch with the new field. Leaving the panel takes
// the second, also when nothing gets the focus and `now` is null. Changes that applyFocus() makes
// itself are skipped, or they would come back here as if the user had made them.
void FoldView::focusMoved(QWidget* old, QWidget* now)
{
    if (m_applyingFocus)
        return;
    if (now && isAncestorOf(now))
        perform(m_focus.moveTo(fieldOf(now), focusContext()));
    else if (old && isAncestorOf(old))
        perform(m_focus.moveTo(std::nullopt, focusContext()));
}

// The order matters: focus moves before the caret does, so that the caret command finds the right
// field focused. Clearing the request signals back into focusRequested(), which returns at once
// because the request no longer names this fold. The commit comes last, since it may change the
// rename state and so enter this method again.
void FoldView::perform(const FoldFocus::Effects& effects)
{
    if (effects.clearRequest)
        m_model.setFocusRequest(std::nullopt);
    applyFocus();
    if (effects.moveCaretToEnd)
        m_actions.moveCaretToEnd();
    if (effects.selectFirst) {
        if (const QList<FoldItem> shown = arranged(); !shown.isEmpty()) {
            ItemSelection first;
            first.click(shown.first().url, ItemSelection::Click::replace, { shown.first().url });
            m_state.setSelection(first);
        }
    }
    if (effects.commitRename)
        m_actions.commitRename();
}

void FoldView::applyFocus()
{
    const auto field = m_focus.field();
    QWidget* current = QApplication::focusWidget();
    // Nothing to do when focus already lies in the wanted field, even on one of its children, so a
    // focused button in the notice keeps it. With no field wanted, a focused child that belongs to
    // no field must still lose focus, while focus outside the panel is left alone.
    if (fieldOf(current) == field && (field || !current || !isAncestorOf(current)))
        return;
    // Qt reports focus changes during the setFocus() and clearFocus() calls, so the flag has to
    // surround both.
    m_applyingFocus = true;
    if (!field) {
        if (current && isAncestorOf(current))
            current->clearFocus();
    } else if (QWidget* target = m_fieldWidgets.value(*field)) {
        target->setFocus(Qt::OtherFocusReason);
    }
    m_applyingFocus = false;
}
