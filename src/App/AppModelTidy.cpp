// Tidying: the tidy the user starts, automatic tidying with its stability test and recheck,
// the daily age sweep, and undoing the last batch.
#include "App/AppModel.h"

#include "Tidy/ContinuousBaseline.h"
#include "Tidy/FileFacts.h"
#include "Tidy/TidyNotes.h"
#include "Tidy/WatchEvents.h"

#include <QFile>

#include <cerrno>
#include <memory>

#include <dirent.h>

namespace
{

using namespace std::chrono_literals;

constexpr auto recheckDelay = 10500ms;
constexpr auto sweepCheckInterval = 3600s;

// Every name in the folder, hidden ones included; names that are not valid text are left out,
// since no plan can hold them either.
std::expected<QSet<QString>, PlatformError> entryNames(const QUrl& folder)
{
    const QByteArray path = QFile::encodeName(FileOps::localPath(folder));
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(path.constData()), ::closedir);
    const auto failure = [&] {
        return std::unexpected(PlatformError::fromErrno(errno, QStringLiteral("The Desktop could not be read")));
    };
    if (!directory)
        return failure();
    QSet<QString> names;
    errno = 0;
    while (const dirent* entry = ::readdir(directory.get())) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        if (auto decoded = FileOps::decodedName(name))
            names.insert(std::move(*decoded));
    }
    if (errno != 0)
        return failure();
    return names;
}

} // namespace

std::expected<QList<PlannedMove>, BrimcoveError> AppModel::tidyPlan() const
{
    return m_planner.plan(m_settings->tidyRules(), std::nullopt, m_environment.scheduler.now());
}

std::expected<MoveReport, BrimcoveError> AppModel::runTidy(const QList<PlannedMove>& moves)
{
    auto report = m_mover.execute(moves);
    refresh();
    return report;
}

void AppModel::setContinuousTidy(bool on)
{
    assign(m_tidyNote, std::optional<QString>(), &AppModel::tidyNoteChanged);
    assignProblem(m_tidyProblem, std::nullopt, &AppModel::problemsChanged);
    m_recheck.cancel();
    m_skips = {};
    const bool wasOn = m_settings->continuousTidy();
    const bool isOn = on && markContinuousStart();
    m_settings->setContinuousTidy(isOn);
    // The first sweep comes a day after automatic tidying was switched on.
    if (isOn && !wasOn)
        m_settings->setLastSweep(m_environment.scheduler.now());
    onChange();
}

bool AppModel::markContinuousStart()
{
    const auto opened = m_environment.openFolder(m_paths.desktop);
    auto names = opened ? entryNames(m_paths.desktop) : std::unexpected(opened.error());
    if (!names) {
        assignProblem(m_tidyProblem, TidyNotes::notTurnedOn(names.error().description()), &AppModel::problemsChanged);
        return false;
    }
    m_settings->setContinuousBaseline(std::move(*names));
    m_settings->setContinuousSince(m_environment.scheduler.now());
    return true;
}

void AppModel::setCategory(FileCategory category, bool enabled)
{
    updateTidyRules([&](TidyRules& rules) {
        if (enabled)
            rules.enabled.insert(category);
        else
            rules.enabled.remove(category);
    });
}

void AppModel::updateTidyRules(const std::function<void(TidyRules&)>& change)
{
    TidyRules rules = m_settings->tidyRules();
    const bool sweepWasOn = rules.sweep.enabled;
    change(rules);
    const bool sweepIsOn = rules.sweep.enabled;
    m_settings->setTidyRules(std::move(rules));
    if (sweepIsOn && !sweepWasOn)
        m_settings->setLastSweep(m_environment.scheduler.now());
    m_skips = {};
    if (m_settings->continuousTidy())
        setContinuousTidy(true);
}

void AppModel::filesChanged(const QStringList& paths, bool rescan)
{
    const QStringList relevant = WatchEvents::relevant(paths, m_listedFolders);
    if (!rescan && relevant.isEmpty())
        return;
    const QString desktop = FileOps::realPath(m_paths.desktop).value_or(FileOps::localPath(m_paths.desktop));
    refresh();
    if (!m_settings->continuousTidy())
        return;
    // One batch makes at most one pass, and only a change directly on the Desktop makes one.
    if (std::ranges::any_of(relevant, [&](const QString& path) { return WatchEvents::parentOf(path) == desktop; }))
        continuousTidyPass();
}

void AppModel::continuousTidyPass()
{
    m_recheck.cancel();
    const QDateTime now = m_environment.scheduler.now();
    const auto turnOff = [this](const BrimcoveError& error) {
        m_settings->setContinuousTidy(false);
        assignProblem(m_tidyProblem, TidyNotes::turnedOff(error.description()), &AppModel::problemsChanged);
        onChange();
    };
    const auto stable = stablePlan(now);
    if (!stable)
        return turnOff(stable.error());
    const auto moves = ContinuousBaseline::excludingBaseline(stable->moves, m_settings->continuousBaseline());
    if (!moves.isEmpty()) {
        const auto report = m_mover.execute(moves);
        if (!report)
            return turnOff(report.error());
        for (const MoveReport::Skipped& skipped : report->skipped)
            if (const auto stamp = stable->stamps.constFind(skipped.url); stamp != stable->stamps.cend())
                m_skips.skipped.insert(skipped.url, *stamp);
        assign(m_tidyNote, TidyNotes::afterPass(*report), &AppModel::tidyNoteChanged);
        refresh();
    }
    if (stable->waiting)
        scheduleRecheck();
}

std::expected<AppModel::StablePlan, BrimcoveError> AppModel::stablePlan(const QDateTime& now)
{
    std::optional<QDateTime> since = m_settings->continuousSince();
    if (!since) {
        since = now;
        m_settings->setContinuousSince(now);
    }
    StabilityTracker tracker = m_stability;
    StablePlan result;
    const auto isStable = [&](const QUrl& file) {
        const auto facts = FileFacts::of(file);
        if (!facts || !facts->modified.isValid()) {
            result.waiting = true;
            return false;
        }
        const SkipMemory::Stamp stamp { facts->size, facts->modified };
        result.stamps.insert(file, stamp);
        // A file skipped with this very size and date waits for a change, not for a recheck.
        if (!m_skips.shouldRetry(file, stamp))
            return false;
        if (tracker.isStable(file, facts->size, facts->modified, now))
            return true;
        result.waiting = true;
        return false;
    };
    auto moves = m_planner.plan(m_settings->tidyRules(), since, now, isStable);
    if (!moves)
        return std::unexpected(moves.error());
    QSet<QUrl> seen;
    for (auto it = result.stamps.cbegin(); it != result.stamps.cend(); ++it)
        seen.insert(it.key());
    tracker.prune(seen);
    m_stability = std::move(tracker);
    m_skips.skipped.removeIf([&](const auto& entry) { return !seen.contains(entry.key()); });
    result.moves = std::move(*moves);
    return result;
}

void AppModel::scheduleRecheck()
{
    QPointer<AppModel> self(this);
    m_recheck = m_environment.scheduler.schedule(recheckDelay, [self] {
        if (self && self->m_settings->continuousTidy())
            self->continuousTidyPass();
    });
}

void AppModel::startSweepTimer()
{
    QPointer<AppModel> self(this);
    m_sweepTimer = m_environment.scheduler.schedule(0ms, [self] {
        if (self)
            self->sweepTick();
    });
}

void AppModel::sweepTick()
{
    sweepIfDue();
    QPointer<AppModel> self(this);
    m_sweepTimer = m_environment.scheduler.schedule(sweepCheckInterval, [self] {
        if (self)
            self->sweepTick();
    });
}

void AppModel::sweepIfDue()
{
    const QDateTime now = m_environment.scheduler.now();
    const AgeSweep sweep = m_settings->tidyRules().sweep;
    if (!m_settings->continuousTidy() || !sweep.enabled || !TidyNotes::isSweepDue(m_settings->lastSweep(), now))
        return;
    // Stored first: a sweep that fails is not tried again for a day.
    m_settings->setLastSweep(now);
    const auto failed = [this](const BrimcoveError& error) {
        assign(m_tidyNote, std::optional(TidyNotes::sweepFailed(error.description())), &AppModel::tidyNoteChanged);
    };
    const auto plan = m_planner.plan(TidyRules { {}, {}, sweep }, std::nullopt, now);
    if (!plan)
        return failed(plan.error());
    if (plan->isEmpty())
        return;
    const auto report = m_mover.execute(*plan);
    if (!report)
        return failed(report.error());
    assign(m_tidyNote, TidyNotes::afterSweep(*report), &AppModel::tidyNoteChanged);
    refresh();
}

bool AppModel::isUndoable(const MoveReport& report) const
{
    return ::isUndoable(report, m_undoableBatchID);
}

std::expected<UndoOutcome, BrimcoveError> AppModel::undoLastMove(std::optional<QUuid> only)
{
    if (only) {
        const auto undoable = m_mover.undoable();
        if (!undoable || undoable->id != *only) {
            refresh();
            return UndoOutcome::stale();
        }
    }
    const auto report = m_mover.undoLast();
    if (!report) {
        refresh();
        return std::unexpected(report.error());
    }
    const bool wasOn = m_settings->continuousTidy();
    if (wasOn)
        setContinuousTidy(false);
    UndoOutcome outcome = UndoOutcome::of(*report, wasOn);
    refresh();
    return outcome;
}
