// Tidying: the tidy the user starts, automatic tidying after changes on the Desktop, and undoing
// the last batch.
#include "App/AppModel.h"

#include "App/AutoTidy.h"
#include "App/SettingsStore.h"
#include "Tidy/FileMover.h"
#include "Tidy/TidyPlanner.h"
#include "Tidy/UndoOutcome.h"
#include "Tidy/WatchEvents.h"

#include <algorithm>

std::expected<QList<PlannedMove>, BrimcoveError> AppModel::tidyPlan() const
{
    return m_planner->plan(m_settings->tidyRules(), std::nullopt, m_environment.scheduler.now());
}

std::expected<MoveReport, BrimcoveError> AppModel::runTidy(const QList<PlannedMove>& moves)
{
    auto report = m_mover->execute(moves);
    if (report)
        expectOwnMoves(*report);
    refresh();
    return report;
}

const std::optional<QString>& AppModel::tidyNote() const
{
    return m_autoTidy->tidyNote();
}

void AppModel::setContinuousTidy(bool on)
{
    m_autoTidy->setContinuousTidy(on);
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
    m_autoTidy->updateTidyRules(change);
}

QString AppModel::screenshotPrefix() const
{
    return CustomRule::systemScreenshotPrefix(m_environment.screenshotName);
}

void AppModel::filesChanged(const QStringList& paths, bool rescan)
{
    // A rescan reads everything again; otherwise the reports of the model's own moves bring
    // nothing it has not listed since it made them.
    if (rescan)
        m_echoes.clear();
    const QStringList relevant
        = m_echoes.news(WatchEvents::relevant(paths, m_listedFolders), m_environment.scheduler.now());
    if (!rescan && relevant.isEmpty())
        return;
    const QString desktop = FileOps::realPath(m_paths.desktop).value_or(FileOps::localPath(m_paths.desktop));
    refreshReading(rescan ? std::nullopt : std::optional(WatchEvents::changedFolders(relevant)));
    if (!m_settings->continuousTidy())
        return;
    // One batch makes at most one pass, and only a change directly on the Desktop makes one.
    if (std::ranges::any_of(relevant, [&](const QString& path) { return WatchEvents::parentOf(path) == desktop; }))
        m_autoTidy->pass();
}

bool AppModel::isUndoable(const MoveReport& report) const
{
    return ::isUndoable(report, m_undoableBatchID);
}

std::expected<UndoOutcome, BrimcoveError> AppModel::undoLastMove(std::optional<QUuid> only)
{
    if (only) {
        const auto undoable = m_mover->undoable();
        if (!undoable || undoable->id != *only) {
            refresh();
            return UndoOutcome::stale();
        }
    }
    const auto report = m_mover->undoLast();
    if (!report) {
        refresh();
        return std::unexpected(report.error());
    }
    expectOwnMoves(*report);
    const bool wasOn = m_settings->continuousTidy();
    if (wasOn)
        setContinuousTidy(false);
    UndoOutcome outcome = UndoOutcome::of(*report, wasOn);
    refresh();
    return outcome;
}
