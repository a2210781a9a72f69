/*
 * Drives the tidy window as a small state machine: a Preview becomes Moved or Failed when run, and
 * Moved becomes Undone or Failed when undone. Buttons and keys both arrive at perform, and every
 * later phase goes through setPhase. The screen is derived from the phase, the tidy rules and
 * whether the batch can still be undone, and is announced only when it differs.
 */
#include "App/TidyPreviewController.h"

#include "App/AppModel.h"
#include "App/SettingsStore.h"
#include "Base/BrimcoveError.h"

#include <QPointer>

TidyPreviewController::TidyPreviewController(AppModel& model, Actions actions, QObject* parent)
    : TidyPreviewController(model, opening(model), std::move(actions), parent)
{
}

TidyPreviewController::TidyPreviewController(AppModel& model, TidyPreviewPhase phase, Actions actions, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_actions(std::move(actions))
    , m_phase(std::move(phase))
{
    // "Undo Tidy" goes as soon as another batch becomes the last one, and "Nothing to Tidy"
    // follows the rules changed in the settings while it shows.
    connect(&model, &AppModel::undoableBatchIDChanged, this, &TidyPreviewController::updateScreen);
    connect(&model.settings(), &SettingsStore::tidyRulesChanged, this, &TidyPreviewController::updateScreen);
    // Assigned directly, not through updateScreen, which would compare with a default screen and
    // emit during construction.
    m_screen = currentScreen();
}

TidyPreviewPhase TidyPreviewController::opening(const AppModel& model)
{
    auto plan = model.tidyPlan();
    if (!plan)
        return TidyPhase::Failed { QStringLiteral("The Desktop Could Not Be Checked"), plan.error().description() };
    return TidyPhase::Preview { std::move(*plan) };
}

const QList<PlannedMove>& TidyPreviewController::moves() const
{
    // Gives the returned reference something lasting to point to outside the preview. A reference
    // to a preview's moves ends with that phase, so callers must not keep it across phaseChanged.
    static const QList<PlannedMove> none;
    const auto* preview = std::get_if<TidyPhase::Preview>(&m_phase);
    return preview ? preview->moves : none;
}

void TidyPreviewController::perform(TidyCommand command)
{
    switch (command) {
    case TidyCommand::run:
        run();
        return;
    case TidyCommand::undo:
        undo();
        return;
    case TidyCommand::close:
        if (m_actions.close)
            m_actions.close();
        return;
    case TidyCommand::openSettings: {
        // The settings open after this window has closed, which may take the controller along.
        const auto openSettings = m_actions.openSettings;
        if (m_actions.close)
            m_actions.close();
        // Uses only the local copy, because closing may have destroyed the controller and
        // m_actions with it.
        if (openSettings)
            openSettings();
        return;
    }
    }
}

bool TidyPreviewController::pressKey(int key)
{
    const auto command = m_screen.commandForKey(key);
    if (command)
        perform(*command);
    // Reads the local alone: perform may have run an action that ended the controller.
    return command.has_value();
}

void TidyPreviewController::run()
{
    const auto* preview = std::get_if<TidyPhase::Preview>(&m_phase);
    // An empty preview stays as it is, with no batch run and no signal.
    if (!preview || preview->moves.isEmpty())
        return;
    // Exactly the moves shown; the planner is not asked again.
    auto report = m_model.runTidy(preview->moves);
    // `preview` points into m_phase and dangles once setPhase replaces it, so nothing may use it
    // from here on.
    if (report)
        setPhase(TidyPhase::Moved { std::move(*report) });
    else
        setPhase(TidyPhase::Failed { QStringLiteral("The Tidy Did Not Finish"), report.error().description() });
}

void TidyPreviewController::undo()
{
    const auto* moved = std::get_if<TidyPhase::Moved>(&m_phase);
    if (!moved)
        return;
    // Only that batch, and only while it is the last one; otherwise the model says why not.
    auto outcome = m_model.undoLastMove(moved->report.batchID);
    // A failure also replaces Moved, and with it the batch identifier, so a second undo from this
    // controller does nothing.
    if (outcome)
        setPhase(TidyPhase::Undone { std::move(*outcome) });
    else
        setPhase(TidyPhase::Failed { QStringLiteral("The Undo Did Not Finish"), outcome.error().description() });
}

void TidyPreviewController::setPhase(TidyPreviewPhase phase)
{
    // The order matters to listeners: in phaseChanged, phase() is already new while screen() is
    // still the old one until updateScreen has run.
    m_phase = std::move(phase);
    Q_EMIT phaseChanged();
    updateScreen();
}

TidyPreviewScreen TidyPreviewController::currentScreen() const
{
    // Null outside Moved; the && below then skips the model, so no other phase offers an undo.
    const auto* moved = std::get_if<TidyPhase::Moved>(&m_phase);
    return TidyPreviewScreen::of(
        m_phase, m_model.settings().tidyRules().movesNothing(), moved && m_model.isUndoable(moved->report));
}

void TidyPreviewController::updateScreen()
{
    TidyPreviewScreen screen = currentScreen();
    if (screen == m_screen)
        return;
    m_screen = std::move(screen);
    Q_EMIT screenChanged();
}
