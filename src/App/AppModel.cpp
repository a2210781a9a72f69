/*
 * Keeps the folds, portals, their items and the current problems in step with the disk and the
 * settings. A command changes files or settings first, tells m_echoes which file changes to expect
 * where it moved or renamed items, and then refreshes; the refresh reads the folders, stores the
 * new state and emits the change signals. Hiding, hot keys and automatic tidying live in parts of
 * their own, which report back through callbacks and relayed signals. The watcher exists only from
 * start on, and its reports come in through filesChanged.
 */
#include "App/AppModel.h"

#include "App/AutoTidy.h"
#include "App/DesktopHiding.h"
#include "App/FoldItemReader.h"
#include "App/HotKeyBindings.h"
#include "App/ProblemText.h"
#include "App/SettingsStore.h"
#include "Base/Log.h"
#include "Base/Quoted.h"
#include "Base/Words.h"
#include "Folds/FoldIdentity.h"
#include "Folds/FoldStore.h"
#include "Folds/NameRules.h"
#include "Folds/PortalList.h"
#include "Tidy/FileMover.h"
#include "Tidy/MoveReport.h"
#include "Tidy/TidyPlanner.h"
#include "Tidy/WatchEvents.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cerrno>

namespace
{

const QString watchFailure
    = QStringLiteral("Brimcove cannot watch the Desktop folder, so folds will not update on their own.");

// Cleaned first, because a trailing slash would leave QFileInfo with an empty name: "/a/b/" gives
// "b".
QString fileName(const QUrl& url)
{
    return QFileInfo(QDir::cleanPath(FileOps::localPath(url))).fileName();
}

// The real path of a local folder, else its plain path.
QString listedPath(const QUrl& folder)
{
    return FileOps::realPath(folder).value_or(FileOps::localPath(folder));
}

// The inner cleaning drops a trailing slash, so "/a/b/" gives "/a"; QFileInfo alone would answer
// "/a/b".
QString parentPath(const QUrl& url)
{
    return QDir::cleanPath(QFileInfo(QDir::cleanPath(FileOps::localPath(url))).path());
}

} // namespace

// Fails before anything is built when the production paths cannot be had. The click monitor and
// the watcher are not made here but in start.
std::expected<std::unique_ptr<AppModel>, PlatformError> AppModel::make(
    Environment environment, DesktopServices services, IconVisibility icons, IconVisibility widgets)
{
    auto paths = BrimcovePaths::production();
    if (!paths)
        return std::unexpected(paths.error());
    return std::unique_ptr<AppModel>(new AppModel(
        std::move(*paths), std::move(environment), std::move(services), std::move(icons), std::move(widgets)));
}

// C++ builds members in the order the class declares them, whatever the order here. The paths,
// environment and services must come before the parts that take them, and the settings, planner
// and mover before m_autoTidy, whose context dereferences all three.
AppModel::AppModel(BrimcovePaths paths, Environment environment, DesktopServices services, IconVisibility icons,
    IconVisibility widgets)
    : m_paths(std::move(paths))
    , m_environment(std::move(environment))
    , m_services(std::move(services))
    , m_settings(std::make_unique<SettingsStore>(*m_environment.preferences, m_environment.screenshotName))
    , m_foldStore(std::make_unique<FoldStore>(FoldStore { m_paths, m_environment.rename }))
    , m_planner(std::make_unique<TidyPlanner>(TidyPlanner { m_paths }))
    , m_mover(std::make_unique<FileMover>(FileMover { m_paths,
          MoveJournal { QUrl::fromLocalFile(FileOps::localPath(m_paths.support) + QStringLiteral("/journal.json")) },
          m_environment.rename }))
    , m_itemReader(std::make_unique<FoldItemReader>())
    , m_listings(std::make_unique<Listings>())
    , m_hiding(std::make_unique<DesktopHiding>(DesktopHiding::Context { .settings = *m_settings,
                                                   .services = m_services,
                                                   .appId = appId,
                                                   .hasFolds = [this] { return !m_folds.isEmpty(); },
                                                   .willHideFolds = [this] { willHideFolds(); },
                                                   .changed = [this] { onChange(); } },
          std::move(icons), std::move(widgets)))
    , m_hotKeys(std::make_unique<HotKeyBindings>(HotKeyBindings::Context { .settings = *m_settings,
          .hotKeys = m_services.hotKeys,
          .pressed = [this](HotKeyRole role) { hotKeyPressed(role); } }))
    , m_autoTidy(std::make_unique<AutoTidy>(AutoTidy::Context { .paths = m_paths,
          .settings = *m_settings,
          .planner = *m_planner,
          .mover = *m_mover,
          .scheduler = m_environment.scheduler,
          .openFolder = m_environment.openFolder,
          .refresh = [this](const MoveReport& moves) { refreshAfter(moves); },
          .changed = [this] { onChange(); } }))
{
    relayParts();
}

// The journal's batch together with the stamp its file had, so that a refresh can tell by the
// stamp alone whether to read it again. The batch is empty when none is stored or the journal
// could not be read.
struct AppModel::JournalRead {
    MoveJournal::Stamp stamp;
    std::optional<MoveJournal::Batch> batch;
};

// Each listed folder's items as last read. A listing is kept for a later refresh that reads only
// the folders a batch named only while a watch has covered its folder since before it was read,
// so every change to it since then is reported; any listing lends its URLs to the next reading.
struct AppModel::Listings {
    struct Listing {
        // Compared with the path found at the next refresh: a folder reached through a link that
        // now leads elsewhere is read afresh.
        QString realPath;
        FoldStore::Listed listed;
        QList<FoldItem> items; // the listed names' first, then the undecodable ones'
        bool watchedThrough = false;

        // Relies on the order of `items`: with three listed names among five items, it gives the
        // first three.
        std::span<const FoldItem> namedItems() const { return { items.constData(), size_t(listed.names.size()) }; }
        QList<QUrl> entries() const
        {
            QList<QUrl> urls;
            urls.reserve(items.size());
            for (const FoldItem& item : items)
                urls.append(item.url);
            return urls;
        }
    };
    QHash<QUrl, Listing> byFolder;
    QSet<QUrl> watched; // the folders watched when the last refresh ended
    QLocale locale; // the one the kinds are described and the names ordered in
};

// Defined here, where the parts held by unique_ptr are complete types; the header only needs to
// declare them.
AppModel::~AppModel() = default;

// Passes the parts' change signals on as the model's own, so that a listener needs to connect to
// the model alone.
void AppModel::relayParts()
{
    const auto relay = [this](auto* part, auto partSignal, void (AppModel::*modelSignal)()) {
        connect(part, partSignal, this, modelSignal);
    };
    DesktopHiding* hiding = m_hiding.get();
    relay(hiding, &DesktopHiding::foldsRaisedChanged, &AppModel::foldsRaisedChanged);
    relay(hiding, &DesktopHiding::iconsHiddenChanged, &AppModel::iconsHiddenChanged);
    relay(hiding, &DesktopHiding::widgetsHiddenChanged, &AppModel::widgetsHiddenChanged);
    relay(hiding, &DesktopHiding::foldsHiddenChanged, &AppModel::foldsHiddenChanged);
    relay(hiding, &DesktopHiding::foldsHiddenByTriggerChanged, &AppModel::foldsHiddenByTriggerChanged);
    relay(hiding, &DesktopHiding::privacyAppInFrontChanged, &AppModel::privacyAppInFrontChanged);
    relay(hiding, &DesktopHiding::privacyNoteChanged, &AppModel::privacyNoteChanged);
    HotKeyBindings* hotKeys = m_hotKeys.get();
    relay(hotKeys, &HotKeyBindings::hotKeyErrorsChanged, &AppModel::hotKeyErrorsChanged);
    relay(hotKeys, &HotKeyBindings::hotKeyNoteChanged, &AppModel::hotKeyNoteChanged);
    relay(hotKeys, &HotKeyBindings::recordingChanged, &AppModel::recordingChanged);
    AutoTidy* autoTidy = m_autoTidy.get();
    relay(autoTidy, &AutoTidy::tidyNoteChanged, &AppModel::tidyNoteChanged);
    // The tidy problem is one of the texts problems() gathers, so its change is announced as a
    // change of that list.
    relay(autoTidy, &AutoTidy::tidyProblemChanged, &AppModel::problemsChanged);
}

// The first model registered stays; a later call changes nothing. ModelWait looks for this
// pointer.
void AppModel::setShared(AppModel* model)
{
    if (!s_shared)
        s_shared = model;
}

// Stores a problem and emits only if ProblemText::assign reports a change. A field with a signal
// of its own emits that and then problemsChanged; a field that names problemsChanged as its signal
// emits it once, not twice.
void AppModel::assignProblem(std::optional<QString>& field, std::optional<QString> value, void (AppModel::*changed)())
{
    if (!ProblemText::assign(field, std::move(value)))
        return;
    if (changed != &AppModel::problemsChanged)
        Q_EMIT(this->*changed)();
    // The launch-at-login note is shown where it arises, not among the problems.
    if (&field != &m_launchAtLoginNote)
        Q_EMIT problemsChanged();
}

void AppModel::assignFoldProblems(QMap<QString, QString> problems)
{
    if (ProblemText::assign(m_foldProblems, std::move(problems),
            [](const QString& fold, const QString& text) { return QStringLiteral("Fold %1: %2").arg(fold, text); }))
        Q_EMIT foldProblemsChanged();
}

// Collects the identifiers whose list is new, different or gone, and emits them in one signal.
// With A and B before, and an equal A and a new C now, the signal carries B and C.
void AppModel::assignItems(QMap<QString, QList<FoldItem>> items)
{
    QSet<QString> changed;
    // Lists read again from an unchanged folder compare equal; kept ones share their data.
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        if (const auto old = m_items.constFind(it.key()); old == m_items.cend() || *old != *it)
            changed.insert(it.key());
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
        if (!items.contains(it.key()))
            changed.insert(it.key());
    // Replaced only after both comparisons, which need the old map, and before the signal, so that
    // listeners read the new lists.
    m_items = std::move(items);
    if (!changed.isEmpty())
        Q_EMIT itemsChanged(changed);
}

void AppModel::setSettingsOpen(bool open)
{
    assign(m_settingsOpen, open, &AppModel::settingsOpenChanged);
}

void AppModel::setFocusRequest(std::optional<QString> foldId)
{
    assign(m_focusRequest, std::move(foldId), &AppModel::focusRequestChanged);
}

// Gathers the texts in a fixed order: reading and watching the Desktop, the portals' watches in
// the order of the fold list, the folds root, then automatic tidying. A watch text whose portal is
// no longer listed is left out.
QStringList AppModel::problems() const
{
    QStringList texts;
    for (const auto* problem : { &m_desktopReadError, &m_desktopWatchError })
        if (*problem)
            texts.append(**problem);
    for (const Fold& fold : m_folds)
        if (const auto text = m_portalWatchErrors.constFind(fold.id()); text != m_portalWatchErrors.cend())
            texts.append(*text);
    for (const auto* problem : { &m_foldsRootProblem, &m_autoTidy->tidyProblem() })
        if (*problem)
            texts.append(**problem);
    return texts;
}

void AppModel::start()
{
    // The callbacks test this pointer, so one that arrives after the model is gone does nothing.
    QPointer<AppModel> self(this);
    m_clickMonitor = m_services.makeClickMonitor([self](const DesktopClickTarget& target) {
        if (self)
            self->m_hiding->desktopDoubleClicked(target);
    });
    m_hotKeys->registerAll();
    // Made before the first refresh, because watchListedFolders sets up no watch while there is no
    // watcher.
    m_watcher = m_services.makeWatcher([self](const QStringList& paths, bool rescan) {
        if (self)
            self->filesChanged(paths, rescan);
    });
    m_hiding->watchFrontmost();
    refresh();
    m_autoTidy->startSweepTimer();
    offerLaunchAtLogin();
    refreshPermissions();
    m_hiding->reevaluateFrontmost();
}

// No set of changed folders means that every folder is read, whatever listings are kept.
void AppModel::refresh()
{
    refreshReading(std::nullopt);
}

// Announces changes Brimcove made itself and returns the canonical real paths of the folders they
// touched, which refreshReading takes as its changed folders. Moving a.txt from the Desktop into a
// fold gives two folders, and ten files moved the same way still give two.
QSet<QString> AppModel::expectOwnChanges(const QList<QUrl>& gone, const QList<QUrl>& arrived)
{
    // As the watcher names them: under the real path of their folder, found once per folder.
    QHash<QString, QString> realFolders;
    const auto reported = [&](const QList<QUrl>& urls) {
        QStringList paths;
        for (const QUrl& url : urls) {
            const QString folder = parentPath(url);
            auto real = realFolders.constFind(folder);
            if (real == realFolders.cend())
                real = realFolders.insert(folder, listedPath(QUrl::fromLocalFile(folder)));
            // Only the folder is resolved, not the entry: a link that was moved is reported under
            // its own name, and a file that is gone has no real path to find.
            paths.append(*real + QLatin1Char('/') + fileName(url));
        }
        return paths;
    };
    m_echoes.expect(reported(gone), reported(arrived), m_environment.scheduler.now());
    QSet<QString> folders;
    for (const QString& real : std::as_const(realFolders))
        folders.insert(WatchEvents::canonical(real));
    return folders;
}

// Counts only what really moved: of three files with one skipped, two departures and two arrivals
// are expected.
QSet<QString> AppModel::expectOwnMoves(const MoveReport& report)
{
    QList<QUrl> from;
    QList<QUrl> to;
    for (const MoveReport::Moved& moved : report.moved) {
        from.append(moved.from);
        to.append(moved.to);
    }
    return expectOwnChanges(from, to);
}

void AppModel::refreshAfter(const MoveReport& moves)
{
    // Only the folders the files left and entered changed; the watcher's report of these very
    // moves is expected, and reads nothing again.
    refreshReading(expectOwnMoves(moves));
}

// Brings the whole state up to date: the Desktop and root problems, the icons, the folds, then
// what can be undone. Without a set every folder is read; with one, the folders it names are read
// and others may keep their listing, so an empty set reads just those whose listing cannot be
// reused.
void AppModel::refreshReading(const std::optional<QSet<QString>>& changedFolders)
{
    // The access advice fits only a refusal; a missing folder is named by the system's text.
    const auto advice
        = [](int code) { return code == EACCES || code == EPERM ? QLatin1Char(' ') + Words::checkAccess : QString(); };
    // The Desktop is opened only to learn whether it can be; nothing is read through it here.
    const auto desktopFailure = [&]() -> std::optional<QString> {
        const auto desktop = m_environment.openFolder(m_paths.desktop);
        if (desktop)
            return std::nullopt;
        return QStringLiteral("Brimcove cannot read the Desktop folder: ") + desktop.error().description()
            + advice(desktop.error().code);
    };
    assignProblem(m_desktopReadError, desktopFailure(), &AppModel::desktopReadErrorChanged);

    // Must come before refreshFolds, which looks at m_foldsRootProblem before it carries layouts
    // over.
    const auto root = m_paths.checkFoldsRoot();
    assignProblem(m_foldsRootProblem, root ? std::nullopt : std::optional(root.error().description()),
        &AppModel::problemsChanged);

    m_hiding->refreshIcons();

    refreshFolds(changedFolders);

    // The journal is read again only when it changed; what is undoable is judged every time.
    if (const auto stamp = m_mover->journal.stamp(); !m_journalRead || stamp != m_journalRead->stamp) {
        // The stamp was taken before this read. A write that falls between the two leaves an old
        // stamp here, so the next refresh reads the journal again rather than missing it.
        const auto stored = m_mover->journal.stored();
        m_journalRead.reset(new JournalRead { stamp, stored ? *stored : std::nullopt });
    }
    const auto undoable = FileMover::undoable(m_journalRead->batch);
    assign(m_undoableBatchID, undoable ? std::optional(undoable->id) : std::nullopt, &AppModel::undoableBatchIDChanged);
    assign(m_undoableCount, undoable ? undoable->count : 0, &AppModel::undoableCountChanged);

    if (m_folds.isEmpty())
        lowerFolds();
    onChange();
}

// Rebuilds the fold list in stages: the folds on disk, layouts for renamed ones, each fold's
// items, the portals' states and items, and last the watch. The listings made here are kept for
// the next refresh, together with whether a watch has covered them.
void AppModel::refreshFolds(const std::optional<QSet<QString>>& changedFolders)
{
    // The folds of the last refresh come first in the list and lend their URLs to the same names.
    const auto firstPortal
        = std::ranges::find_if(std::as_const(m_folds), [](const Fold& fold) { return fold.portalID.has_value(); });
    // Works because the list is stored as disk folds followed by portals: with three folds and two
    // portals the span covers the first three. It points into m_folds, so it may be used only
    // until that list is replaced further down.
    const std::span<const Fold> knownFolds(m_folds.constData(), size_t(std::distance(m_folds.cbegin(), firstPortal)));
    QMap<QString, quint64> identities;
    const QList<Fold> diskFolds = m_foldStore->folds(&identities, knownFolds);
    // With a root problem the folds found say nothing reliable about renames; the stored
    // identities are left alone until the root is in order again.
    if (!m_foldsRootProblem)
        carryLayoutsAcrossRenames(identities);

    // Each listed folder's real path, found once for the listing and the watch. A fold is a
    // folder of the folds root itself, never a link, so its real path follows from the root's.
    const QString realRoot = listedPath(m_paths.foldsRoot());
    // Parallel to the lists: entry i belongs to diskFolds[i], and the portals' paths are appended
    // after them in the settings' order.
    QStringList realPaths;
    realPaths.reserve(diskFolds.size() + m_settings->portals().portals.size());
    for (const Fold& fold : diskFolds)
        realPaths.append(realRoot + QLatin1Char('/') + fold.name);

    // Kinds described and names ordered in another language are read afresh.
    const bool sameLocale = m_listings->locale == QLocale();
    // Reuse needs a named set of changes and an unchanged language; a full refresh reads
    // everything.
    const bool reuse = changedFolders && sameLocale;
    m_listings->locale = QLocale();
    // The table starts empty and is filled again folder by folder, so folders no longer listed
    // drop out. One that cannot be opened this time loses its listing too and is read in full when
    // it is back.
    const QHash<QUrl, Listings::Listing> previous = std::exchange(m_listings->byFolder, {});
    // A folder's listing, through the descriptor that opening it gave: the kept one unless the
    // batch named the folder, else read now. Nothing when the folder cannot be listed.
    const auto list = [&](const QUrl& folder, int directory, const QString& real) -> std::optional<Listings::Listing> {
        // When a batch names just the fold Work, a fold Home whose watch and real path held is
        // taken over as it is, and Work is read again.
        const auto kept = previous.constFind(folder);
        if (reuse && kept != previous.cend() && kept->watchedThrough && kept->realPath == real
            && !changedFolders->contains(WatchEvents::canonical(real)))
            return *m_listings->byFolder.insert(folder, *kept);
        // Every entry, names that are not UTF-8 included: they are shown, and acted on by their bytes.
        const bool known = kept != previous.cend();
        // The old listing helps here only in the same language, since its names are in that
        // language's order. Its items are lent to the item reader below in either case.
        auto listed = FoldStore::listVisible(directory, folder, known && sameLocale ? &kept->listed : nullptr);
        if (!listed)
            return std::nullopt;
        auto items
            = m_itemReader->read(directory, folder, *listed, known ? kept->namedItems() : std::span<const FoldItem>());
        return *m_listings->byFolder.insert(folder, { real, std::move(*listed), std::move(items) });
    };

    // A folder that cannot be opened is a fold's problem, and lists nothing.
    QMap<QString, QList<FoldItem>> items;
    QMap<QString, QString> problems;
    for (qsizetype i = 0; i < diskFolds.size(); ++i) {
        const Fold& fold = diskFolds[i];
        const auto opened = m_environment.openFolder(fold.url);
        // The fold gets an entry in `items` even when it cannot be opened, an empty one, so its
        // earlier items do not linger.
        if (!opened)
            problems.insert(fold.id(), opened.error().description());
        // The listing is a copy of the kept one, so moving its items out leaves the kept listing
        // whole for the next refresh.
        auto listing = opened ? list(fold.url, opened->get(), realPaths[i]) : std::nullopt;
        items.insert(fold.id(), listing ? std::move(listing->items) : QList<FoldItem>());
    }
    assignFoldProblems(std::move(problems));

    QMap<QString, PortalState> states;
    QSet<QString> misplaced;
    QList<Fold> portalFolds;
    for (const Portal& portal : m_settings->portals().portals) {
        const Fold fold { portal.folder, portal.id, portal.name };
        const QString id = fold.id();
        portalFolds.append(fold);
        // Appended before the state is worked out, so that last() below is this portal's path and
        // a portal that cannot be read still holds its place in the list.
        realPaths.append(listedPath(portal.folder));
        const auto state = [&] {
            if (!FileOps::isLocal(portal.folder))
                return PortalState::unavailable();
            const auto opened = m_environment.openFolder(portal.folder);
            if (!opened) {
                const int code = opened.error().code;
                // A refusal is told apart from every other failure: EACCES gives denied, while
                // ENOENT, a missing folder, gives unavailable.
                return code == EPERM || code == EACCES ? PortalState::denied() : PortalState::unavailable();
            }
            auto listing = list(portal.folder, opened->get(), realPaths.last());
            if (!listing)
                return PortalState::unavailable();
            // Against an empty list only the rules on where a portal's folder may lie can fail.
            if (!PortalList().add(std::nullopt, portal.folder, m_paths, {})) {
                // Remembered beside the state, because unavailable alone would not tell a folder
                // in a forbidden place from one that is merely missing.
                misplaced.insert(id);
                return PortalState::unavailable();
            }
            // Taken before the next line moves the items away, from which these URLs are built.
            QList<QUrl> entries = listing->entries();
            items.insert(id, std::move(listing->items));
            return PortalState::available(std::move(entries));
        }();
        states.insert(id, state);
    }
    // The portal states are stored before the fold list and the items after it, so code that
    // reacts to the new folds finds their states in place.
    assign(m_portalStates, std::move(states), &AppModel::portalStatesChanged);
    assign(m_misplacedPortals, std::move(misplaced), &AppModel::misplacedPortalsChanged);
    assign(m_folds, diskFolds + portalFolds, &AppModel::foldsChanged);
    assignItems(std::move(items));

    watchListedFolders(diskFolds, portalFolds, realRoot, realPaths);

    // What the watcher really covers, which may be less than it was asked for.
    QSet<QUrl> watched;
    if (m_watcher)
        for (const QUrl& folder : m_watcher->watched())
            watched.insert(folder);
    // A listing counts as covered only if its folder was watched both when the last refresh ended
    // and now, as it was read in between. A new folder is thus read at its first refresh, before
    // its watch began, and again at the second; from the third on its listing can be reused.
    for (auto it = m_listings->byFolder.begin(); it != m_listings->byFolder.end(); ++it)
        it->watchedThrough = watched.contains(it.key()) && m_listings->watched.contains(it.key());
    m_listings->watched = std::move(watched);
}

void AppModel::watchListedFolders(
    const QList<Fold>& diskFolds, const QList<Fold>& portals, const QString& realRoot, const QStringList& realPaths)
{
    // inotify does not reach into subfolders, so every listed folder is watched itself.
    QList<QUrl> folders { m_paths.desktop, m_paths.foldsRoot() };
    // The Desktop and the folds root stay in front and the disk folds follow, because the check
    // below takes the first entries as the Desktop's share: with three folds, the first five.
    folders.reserve(2 + diskFolds.size() + portals.size());
    for (const QList<Fold>* list : { &diskFolds, &portals })
        for (const Fold& fold : *list)
            folders.append(fold.url);

    // Updated before the early return, since a folder's real path can change while the URLs to
    // watch stay the same.
    m_listedFolders = QSet<QString>(realPaths.cbegin(), realPaths.cend());
    m_listedFolders.insert(listedPath(m_paths.desktop));
    m_listedFolders.insert(realRoot);

    // Folders left out of the running watch are tried again at every refresh.
    if (!m_watcher || m_watcher->watched() == folders)
        return;
    const bool all = m_watcher->watch(folders);
    // After a partial success the watcher is asked which folders it did take.
    const QList<QUrl> watched = all ? folders : m_watcher->watched();
    // The folds live inside the Desktop: any of them unwatched is the Desktop's problem; a
    // portal elsewhere is named on its own, unless the Desktop's problem already covers all.
    const bool desktopWatched = std::all_of(folders.cbegin(), folders.cbegin() + 2 + diskFolds.size(),
        [&](const QUrl& folder) { return watched.contains(folder); });
    assignProblem(
        m_desktopWatchError, desktopWatched ? std::nullopt : std::optional(watchFailure), &AppModel::problemsChanged);
    QMap<QString, QString> unwatched;
    for (const Fold& portal : portals)
        if (desktopWatched && !watched.contains(portal.url))
            unwatched.insert(portal.id(),
                QStringLiteral("Brimcove cannot watch the portal ") + quoted(portal.name)
                    + QStringLiteral(", so it will not update on its own."));
    if (ProblemText::assign(
            m_portalWatchErrors, std::move(unwatched), [](const QString&, const QString& text) { return text; }))
        Q_EMIT problemsChanged();
}

// Moves stored layouts along when folds were renamed, as judged from the identities stored last
// time and those just read. If Work has become Jobs, the layout under Work goes to Jobs, unless
// Jobs has one already.
void AppModel::carryLayoutsAcrossRenames(const QMap<QString, quint64>& current)
{
    const auto renames = FoldIdentity::renames(m_settings->foldIdentities(), current);
    for (auto it = renames.cbegin(); it != renames.cend(); ++it) {
        // A layout already stored under the new name wins; the old one stays where it is.
        if (!m_settings->layouts().contains(it.value()))
            moveLayout(it.key(), it.value());
    }
    // Stored only after the renames are worked out, which needs the old identities, and only when
    // something differs, so an ordinary refresh writes no settings.
    if (current != m_settings->foldIdentities())
        m_settings->setFoldIdentities(current);
}

// Moves a layout from one identifier to another within a single settings update. A replacement
// takes precedence over the stored layout, whose old entry is dropped either way; with neither of
// the two, nothing is stored under the new identifier.
void AppModel::moveLayout(const QString& from, const QString& to, std::optional<FoldLayout> replacement)
{
    m_settings->updateLayouts([&](SettingsStore::FoldLayouts& layouts) {
        std::optional<FoldLayout> moved = std::move(replacement);
        if (const auto found = layouts.constFind(from); found != layouts.cend()) {
            // Copied before the erase, which leaves `found` pointing at nothing.
            if (!moved)
                moved = *found;
            layouts.erase(found);
        }
        if (moved)
            layouts.insert(to, *moved);
    });
}

// Asks the disk and not m_folds, so a fold made since the last refresh counts when names are
// checked.
QStringList AppModel::realFoldNames() const
{
    QStringList names;
    for (const Fold& fold : m_foldStore->folds())
        names.append(fold.name);
    return names;
}

// Passes the portals' names along, because the store deals with the folds on disk. A failure is
// returned to the caller to show, and nothing is refreshed then.
std::expected<Fold, BrimcoveError> AppModel::createFold(const QString& typed)
{
    QSet<QString> portalNames;
    for (const Portal& portal : m_settings->portals().portals)
        portalNames.insert(portal.name);
    auto fold = m_foldStore->createFold(typed, portalNames);
    if (fold)
        refresh();
    return fold;
}

std::expected<void, BrimcoveError> AppModel::addPortal(const QUrl& folder)
{
    // Changes a copy, which is stored only once the list has accepted the folder; after a refusal
    // the settings are as before.
    PortalList portals = m_settings->portals();
    if (auto added = portals.add(std::nullopt, folder, m_paths, realFoldNames()); !added)
        return std::unexpected(added.error());
    m_settings->setPortals(portals);
    refresh();
    return {};
}

// Takes the fold by value, since the refresh replaces m_folds, where a reference might point. It
// drops the portal's entry and its layout; the folder it shows is not touched.
void AppModel::removePortal(Fold fold)
{
    if (!fold.portalID)
        return;
    PortalList portals = m_settings->portals();
    portals.remove(*fold.portalID);
    m_settings->setPortals(portals);
    m_settings->updateLayouts([&](SettingsStore::FoldLayouts& layouts) { layouts.remove(fold.id()); });
    refresh();
}

// Returns the new identifier only when a disk fold's identifier changed. A portal keeps its own,
// so renaming one gives nothing, as do an unchanged name and a failure, which is shown here and
// not returned. `standing` is a layout to store under the new identifier in place of the saved
// one.
std::optional<QString> AppModel::renameFold(Fold fold, const QString& typed, std::optional<FoldLayout> standing)
{
    const QString trimmed = typed.trimmed();
    // Done before the early return, because entering a name also decides whether it is shown:
    // blank text hides it, and confirming the old name unchanged shows it again.
    if (m_settings->layouts().contains(fold.id()))
        m_settings->updateLayouts([&](SettingsStore::FoldLayouts& layouts) {
            layouts[fold.id()].nameHidden = trimmed.isEmpty() ? std::optional(true) : std::nullopt;
        });
    if (trimmed.isEmpty() || typed == fold.name)
        return std::nullopt;

    std::optional<QString> renamedTo;
    // Both kinds of rename end in one result, so that the message and the refresh below are
    // written once.
    const auto renamed = [&]() -> std::expected<void, BrimcoveError> {
        if (fold.portalID) {
            PortalList portals = m_settings->portals();
            // A portal's new name is checked against the folds on disk here; the opposite check, a
            // fold against the portals, follows below.
            if (auto done = portals.rename(*fold.portalID, typed, realFoldNames()); !done)
                return done;
            m_settings->setPortals(portals);
            return {};
        }
        // The store's rename is given no portal names, so they are compared here, in the form
        // NameRules uses for clashes and not letter by letter. A name that cannot be sanitised is
        // left to the store's rename.
        if (const auto name = FoldStore::sanitised(typed); name && *name != fold.name) {
            for (const Portal& portal : m_settings->portals().portals)
                if (NameRules::clashForm(portal.name) == NameRules::clashForm(*name))
                    return std::unexpected(BrimcoveError::nameTaken(portal.name));
        }
        const auto result = m_foldStore->rename(fold, typed);
        if (!result)
            return std::unexpected(result.error());
        // The stored name can equal the old one after all; then no layout has to move.
        if (result->id() != fold.id()) {
            renamedTo = result->id();
            // The name is shown again, as the stored layout has just been told.
            if (standing)
                standing->nameHidden = std::nullopt;
            // Moved before the refresh, whose own carrying of layouts then finds one under the new
            // identifier and leaves it alone.
            moveLayout(fold.id(), *renamedTo, standing);
        }
        return {};
    }();
    if (!renamed) {
        showMessage(quoted(fold.name) + QStringLiteral(" Was Not Renamed"), renamed.error().description());
        return std::nullopt;
    }
    refresh();
    return renamedTo;
}

// Returns the item's new URL, or nothing when the fold is a portal, whose items are not renamed
// from here, or when the rename failed, which is shown.
std::optional<QUrl> AppModel::renameItem(QUrl item, Fold fold, const QString& typed)
{
    if (fold.portalID)
        return std::nullopt;
    const auto renamed = m_foldStore->renameItem(item, fold, typed);
    if (!renamed) {
        showMessage(quoted(fileName(item)) + QStringLiteral(" Was Not Renamed"), renamed.error().description());
        return std::nullopt;
    }
    // One departure and one arrival, announced before control returns to the event loop, so the
    // watcher's report finds them expected.
    expectOwnChanges({ item }, { *renamed });
    refresh();
    return *renamed;
}

// Sends one item to the Trash straight away but asks before sending several. Items of a portal are
// left alone. The list and the fold are taken by value, because the answer may come after the
// caller's own are gone.
void AppModel::trash(QList<QUrl> items, Fold fold)
{
    if (fold.portalID || items.isEmpty())
        return;
    const auto trashItems = [this, items, fold] {
        const auto skipped = m_foldStore->trash(items, fold, m_environment.trash);
        if (!skipped) {
            showMessage(QStringLiteral("The Items Were Not Moved to the Trash"), skipped.error().description());
            return;
        }
        // Only what really left is expected to go: of five items with two skipped, three.
        // Expecting the other two could hide a later change to them.
        QList<QUrl> gone = items;
        for (const MoveReport::Skipped& left : *skipped)
            gone.removeAll(left.url);
        expectOwnChanges(gone, {});
        refresh();
        // Shown after the refresh, so that the folds behind the message already match the disk.
        if (!skipped->isEmpty())
            showMessage(QStringLiteral("Some Items Were Not Moved to the Trash"), skippedList({ {}, *skipped, {} }));
    };
    if (items.size() == 1) {
        trashItems();
        return;
    }
    // The work uses this object, and the answer may arrive when it is gone; the pointer is tested
    // before the work runs.
    QPointer<AppModel> self(this);
    ask(QStringLiteral("Move %1 Items to the Trash?").arg(items.size()),
        QStringLiteral("They stay in the Trash until you empty it, so you can still take them out again."),
        { QStringLiteral("Move to Trash"), QStringLiteral("Cancel") }, [self, trashItems](int answer) {
            if (self && answer == 0)
                trashItems();
        });
}

// A portal is only taken off the list. An empty fold goes to the Trash without a question, and
// otherwise the user chooses what happens to the items.
void AppModel::removeFold(Fold fold)
{
    if (fold.portalID) {
        removePortal(fold);
        return;
    }
    // Names that cannot be shown count too: the whole fold goes to the Trash otherwise.
    const auto count = FoldStore::everyVisibleEntry(fold.url).value_or(QList<QUrl>()).size();
    if (count == 0) {
        trashFoldReporting(fold);
        return;
    }
    QPointer<AppModel> self(this);
    ask(QStringLiteral("Remove ") + quoted(fold.name) + QLatin1Char('?'),
        QStringLiteral("It holds ")
            + (count == 1 ? QStringLiteral("1 item") : QString::number(count) + QStringLiteral(" items"))
            + QStringLiteral(". Move them back to the Desktop and put the empty fold in the Trash, or put the whole "
                             "fold in the Trash. Either can be taken back out of the Trash."),
        { QStringLiteral("Move Items to Desktop and Remove"), QStringLiteral("Move Fold to Trash"),
            QStringLiteral("Cancel") },
        [self, fold](int answer) {
            if (!self)
                return;
            // Answers count along the buttons: 0 empties the fold first, 1 trashes it with its
            // items, and any other leaves it as it is.
            if (answer == 0)
                self->emptyAndTrash(fold);
            else if (answer == 1)
                self->trashFoldReporting(fold);
        });
}

// Checks the portal rule, the root and the folder at the moment of trashing, and not when the
// question was asked, since the folder may have gone or changed in the meantime. It shows nothing;
// trashFoldReporting does that.
std::expected<void, BrimcoveError> AppModel::trashFold(const Fold& fold)
{
    if (fold.portalID)
        return std::unexpected(BrimcoveError::portalReadOnly(fold.name));
    if (auto root = m_paths.checkFoldsRoot(); !root)
        return root;
    if (!m_paths.isFoldFolder(fold.url))
        return std::unexpected(BrimcoveError::foldMissing(fold.name));
    if (const auto trashed = m_environment.trash(fold.url); !trashed)
        return std::unexpected(BrimcoveError::fileSystem(
            quoted(fold.name) + QStringLiteral(" was not moved to the Trash. ") + trashed.error().description()));
    return {};
}

void AppModel::trashFoldReporting(Fold fold)
{
    const auto trashed = trashFold(fold);
    // The layout goes only with the fold: after a failure the fold is still there and keeps its
    // place and looks.
    if (trashed)
        m_settings->updateLayouts([&](SettingsStore::FoldLayouts& layouts) { layouts.remove(fold.id()); });
    refresh();
    if (!trashed)
        showMessage(quoted(fold.name) + QStringLiteral(" Was Not Removed"), trashed.error().description());
}

// Moves the fold's items to the Desktop and trashes the fold only if that emptied it. The items
// are listed afresh, because the count in the question may be out of date by now.
void AppModel::emptyAndTrash(Fold fold)
{
    const auto items = FoldStore::everyVisibleEntry(fold.url).value_or(QList<QUrl>());
    const auto report = m_mover->moveToDesktop(items, fold);
    if (!report) {
        // A refresh even after a failure, as the fold may have changed since the last one.
        refresh();
        showMessage(quoted(fold.name) + QStringLiteral(" Was Not Removed"), report.error().description());
        return;
    }
    expectOwnMoves(*report);
    // Listed again after the move, since something may have arrived meanwhile: if four items moved
    // and a fifth came in, one is left and the fold is kept.
    const auto left = FoldStore::everyVisibleEntry(fold.url);
    if (report->skipped.isEmpty() && (!left || left->isEmpty())) {
        trashFoldReporting(fold);
        return;
    }
    refresh();
    showMessage(quoted(fold.name) + QStringLiteral(" Was Kept"),
        QStringLiteral("Not every item could be moved back to the Desktop, so the fold stays with what is left in "
                       "it.\n\n")
            + skippedList(*report));
}

// Moves dropped files into a fold on disk; a portal takes none. What could not be moved is listed
// in one message after the refresh.
void AppModel::drop(const QList<QUrl>& urls, Fold fold)
{
    if (fold.portalID)
        return;
    const QString folder = QDir::cleanPath(FileOps::localPath(fold.url));
    QList<QUrl> kept;
    // Leaves out URLs that are not local and files already lying in this fold, so a drop back onto
    // its own fold does nothing. The folders are compared as cleaned paths, which is why both
    // sides go through cleanPath.
    for (const QUrl& url : urls)
        if (FileOps::isLocal(url) && parentPath(url) != folder)
            kept.append(url);
    if (kept.isEmpty())
        return;
    const auto report = m_mover->move(kept, fold);
    if (!report) {
        showMessage(QStringLiteral("The Items Were Not Moved"), report.error().description());
        return;
    }
    expectOwnMoves(*report);
    refresh();
    if (!report->skipped.isEmpty())
        showMessage(QStringLiteral("Some Items Need Attention"), skippedList(*report));
}

// One line per skipped file, its name and the reason, as in "a.txt: …". The trash command uses it
// as well, by wrapping its skipped items in a report that is otherwise empty.
QString AppModel::skippedList(const MoveReport& report)
{
    QStringList lines;
    for (const auto& skipped : report.skipped)
        lines.append(fileName(skipped.url) + QStringLiteral(": ") + skipped.reason);
    return lines.join(QLatin1Char('\n'));
}
