#pragma once

#include "App/FolderProbe.h"
#include "Base/BrimcoveError.h"
#include "Base/BrimcovePaths.h"
#include "Platform/Scheduler.h"
#include "Tidy/SkipMemory.h"
#include "Tidy/StabilityTracker.h"
#include "Tidy/TidyRules.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <expected>
#include <functional>
#include <optional>

struct FileMover;
struct MoveReport;
class SettingsStore;
struct TidyPlanner;

// Automatic tidying: the pass after each change on the Desktop with its stability test, skip
// memory and recheck, and the age sweep checked every hour. Owned by the model. Main thread only.
class AutoTidy : public QObject
{
    Q_OBJECT

public:
    // What the part works on; every reference outlives it.
    struct Context {
        const BrimcovePaths& paths;
        SettingsStore& settings;
        const TidyPlanner& planner;
        FileMover& mover;
        const Scheduler& scheduler;
        FolderProbe openFolder;
        // Brings the model up to date after the files of `moves` moved.
        std::function<void(const MoveReport& moves)> refresh;
        // Announces a change of the model's state.
        std::function<void()> changed;
    };

    explicit AutoTidy(Context context);

    // The latest note of automatic tidying or of the age sweep.
    const std::optional<QString>& tidyNote() const { return m_tidyNote; }
    // Why automatic tidying could not be turned on or was turned off.
    const std::optional<QString>& tidyProblem() const { return m_tidyProblem; }

    // Switches automatic tidying; on again takes a new baseline of the Desktop's names.
    void setContinuousTidy(bool on);
    void updateTidyRules(const std::function<void(TidyRules&)>& change);
    // One automatic pass over the Desktop.
    void pass();
    // Checks at once whether the sweep is due, then every hour.
    void startSweepTimer();

Q_SIGNALS:
    void tidyNoteChanged();
    void tidyProblemChanged();

private:
    // An automatic pass's plan, whether some file is still settling, and the size and date each
    // examined file had.
    struct StablePlan;

    void assignNote(std::optional<QString> note);
    void assignProblem(std::optional<QString> problem);
    bool markContinuousStart();
    std::expected<StablePlan, BrimcoveError> stablePlan(const QDateTime& now);
    void scheduleRecheck();
    void sweepTick();
    void sweepIfDue();

    Context m_context;
    SkipMemory m_skips;
    StabilityTracker m_stability;
    TaskHandle m_recheck;
    TaskHandle m_sweepTimer;
    std::optional<QString> m_tidyNote;
    std::optional<QString> m_tidyProblem;
};
