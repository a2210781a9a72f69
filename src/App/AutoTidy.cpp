/*
 * Moves files by the stored tidy rules without the user starting it, along two routes that share
 * the planner, the mover and the note. A pass plans with the stability and skip tests, leaves out
 * what the baseline covers, moves the rest and books a recheck while some file is still settling.
 * The timer route looks every hour whether an age sweep is due, and a sweep uses neither those
 * tests nor the baseline. Switching on records the baseline and the start time first, because
 * passes depend on both. A plan or move that fails in a pass switches automatic tidying off, while
 * a failed sweep only leaves a note.
 */
#include "App/AutoTidy.h"

#include "App/ProblemText.h"
#include "App/SettingsStore.h"
#include "Base/DirectoryNames.h"
#include "Tidy/ContinuousBaseline.h"
#include "Tidy/FileFacts.h"
#include "Tidy/FileMover.h"
#include "Tidy/TidyNotes.h"
#include "Tidy/TidyPlanner.h"

#include <QHash>
#include <QPointer>
#include <QSet>

namespace
{

using namespace std::chrono_literals;

constexpr auto recheckDelay = 10500ms;
constexpr auto sweepCheckInterval = 3600s;

} // namespace

// The stamps also cover examined files that did not enter the plan. They are taken while planning,
// so a file the mover skips is remembered with the size and date it was judged by.
struct AutoTidy::StablePlan {
    QList<PlannedMove> moves;
    bool waiting = false;
    QHash<QUrl, SkipMemory::Stamp> stamps;
};

AutoTidy::AutoTidy(Context context)
    : m_context(std::move(context))
{
}

void AutoTidy::assignNote(std::optional<QString> note)
{
    // Compared before the move, which overwrites the old note; the signal comes last so that
    // listeners read the new one.
    const bool differs = m_tidyNote != note;
    m_tidyNote = std::move(note);
    if (differs)
        Q_EMIT tidyNoteChanged();
}

void AutoTidy::assignProblem(std::optional<QString> problem)
{
    if (ProblemText::assign(m_tidyProblem, std::move(problem)))
        Q_EMIT tidyProblemChanged();
}

void AutoTidy::setContinuousTidy(bool on)
{
    assignNote(std::nullopt);
    // Cleared before markContinuousStart, which may set a new problem that has to survive this
    // call.
    assignProblem(std::nullopt);
    m_recheck.cancel();
    m_skips = {};
    SettingsStore& settings = m_context.settings;
    const bool wasOn = settings.continuousTidy();
    // A request to switch on ends as off when the Desktop cannot be read, and the setting stores
    // that result, not the request.
    const bool isOn = on && markContinuousStart();
    settings.setContinuousTidy(isOn);
    // The first sweep comes a day after automatic tidying was switched on.
    if (isOn && !wasOn)
        settings.setLastSweep(m_context.scheduler.now());
    m_context.changed();
}

bool AutoTidy::markContinuousStart()
{
    const QUrl& desktop = m_context.paths.desktop;
    // Hidden names count too; names that are not valid text are left out, since no plan can
    // hold them either.
    const auto names = [&]() -> std::expected<QSet<QString>, PlatformError> {
        const auto opened = m_context.openFolder(desktop);
        if (!opened)
            return std::unexpected(opened.error());
        const auto raw = DirectoryNames::raw(opened->get());
        if (!raw)
            return std::unexpected(
                PlatformError::fromErrno(raw.error(), QStringLiteral("The Desktop could not be read")));
        const QStringList decoded = DirectoryNames::decoded(*raw);
        return QSet<QString>(decoded.begin(), decoded.end());
    }();
    if (!names) {
        assignProblem(TidyNotes::notTurnedOn(names.error().description()));
        return false;
    }
    // Reached only once the names were read, so a failure leaves the earlier baseline and start
    // time untouched.
    m_context.settings.setContinuousBaseline(std::move(*names));
    m_context.settings.setContinuousSince(m_context.scheduler.now());
    return true;
}

void AutoTidy::updateTidyRules(const std::function<void(TidyRules&)>& change)
{
    SettingsStore& settings = m_context.settings;
    TidyRules rules = settings.tidyRules();
    const bool sweepWasOn = rules.sweep.enabled;
    change(rules);
    const bool sweepIsOn = rules.sweep.enabled;
    settings.setTidyRules(std::move(rules));
    // Only a change from off to on restarts the sweep's clock; editing other rules leaves a sweep
    // that is nearly due where it was.
    if (sweepIsOn && !sweepWasOn)
        settings.setLastSweep(m_context.scheduler.now());
    m_skips = {};
    // Restarting takes a new baseline, so changed rules do not reach files already lying on the
    // Desktop.
    if (settings.continuousTidy())
        setContinuousTidy(true);
}

void AutoTidy::pass()
{
    // This pass replaces a pending recheck; without the cancel, a burst of changes would leave
    // extra passes queued.
    m_recheck.cancel();
    const QDateTime now = m_context.scheduler.now();
    const auto turnOff = [this](const BrimcoveError& error) {
        m_context.settings.setContinuousTidy(false);
        assignProblem(TidyNotes::turnedOff(error.description()));
        m_context.changed();
    };
    const auto stable = stablePlan(now);
    if (!stable)
        return turnOff(stable.error());
    const auto moves = ContinuousBaseline::excludingBaseline(stable->moves, m_context.settings.continuousBaseline());
    if (!moves.isEmpty()) {
        const auto report = m_context.mover.execute(moves);
        if (!report)
            return turnOff(report.error());
        // Files the mover skipped are stored with their stamp, so the next pass leaves them alone
        // until size or date changes.
        for (const MoveReport::Skipped& skipped : report->skipped)
            if (const auto stamp = stable->stamps.constFind(skipped.url); stamp != stable->stamps.cend())
                m_skips.skipped.insert(skipped.url, *stamp);
        assignNote(TidyNotes::afterPass(*report));
        m_context.refresh(*report);
    }
    if (stable->waiting)
        scheduleRecheck();
}

std::expected<AutoTidy::StablePlan, BrimcoveError> AutoTidy::stablePlan(const QDateTime& now)
{
    std::optional<QDateTime> since = m_context.settings.continuousSince();
    // With no start time stored, now becomes the start and is saved, so that later passes measure
    // from the same moment.
    if (!since) {
        since = now;
        m_context.settings.setContinuousSince(now);
    }
    // The tests work on a copy that replaces m_stability only after planning succeeded, so a
    // failed plan leaves the earlier observations as they were.
    StabilityTracker tracker = m_stability;
    StablePlan result;
    const auto isStable = [&](const QUrl& file) {
        const auto facts = FileFacts::of(file);
        // A file whose facts cannot be read gets no stamp, but it still asks for a recheck.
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
    auto moves = m_context.planner.plan(m_context.settings.tidyRules(), since, now, isStable);
    if (!moves)
        return std::unexpected(moves.error());
    QSet<QUrl> seen;
    for (auto it = result.stamps.cbegin(); it != result.stamps.cend(); ++it)
        seen.insert(it.key());
    // Files not examined this time are dropped from both memories, which would otherwise grow with
    // every file that ever came by.
    tracker.prune(seen);
    m_stability = std::move(tracker);
    m_skips.skipped.removeIf([&](const auto& entry) { return !seen.contains(entry.key()); });
    result.moves = std::move(*moves);
    return result;
}

void AutoTidy::scheduleRecheck()
{
    QPointer<AutoTidy> self(this);
    m_recheck = m_context.scheduler.schedule(recheckDelay, [self] {
        // The setting is read again when the timer fires, since tidying may have been switched off
        // in the meantime.
        if (self && self->m_context.settings.continuousTidy())
            self->pass();
    });
}

void AutoTidy::startSweepTimer()
{
    QPointer<AutoTidy> self(this);
    m_sweepTimer = m_context.scheduler.schedule(0ms, [self] {
        if (self)
            self->sweepTick();
    });
}

void AutoTidy::sweepTick()
{
    sweepIfDue();
    QPointer<AutoTidy> self(this);
    // Each tick books the next one, so the chain goes on whether or not a sweep was due, or
    // succeeded.
    m_sweepTimer = m_context.scheduler.schedule(sweepCheckInterval, [self] {
        if (self)
            self->sweepTick();
    });
}

void AutoTidy::sweepIfDue()
{
    SettingsStore& settings = m_context.settings;
    const QDateTime now = m_context.scheduler.now();
    const AgeSweep sweep = settings.tidyRules().sweep;
    if (!settings.continuousTidy() || !sweep.enabled || !TidyNotes::isSweepDue(settings.lastSweep(), now))
        return;
    // Stored first: a sweep that fails is not tried again for a day.
    settings.setLastSweep(now);
    const auto failed = [this](const BrimcoveError& error) { assignNote(TidyNotes::sweepFailed(error.description())); };
    // Only the sweep part of the rules is filled in, so the other tidy rules cannot add moves
    // here.
    const auto plan = m_context.planner.plan(TidyRules { {}, {}, sweep }, std::nullopt, now);
    if (!plan)
        return failed(plan.error());
    if (plan->isEmpty())
        return;
    const auto report = m_context.mover.execute(*plan);
    if (!report)
        return failed(report.error());
    assignNote(TidyNotes::afterSweep(*report));
    m_context.refresh(*report);
}
