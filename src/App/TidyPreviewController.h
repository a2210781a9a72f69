#pragma once

#include "TidyPreview/TidyPreviewPhase.h"
#include "TidyPreview/TidyPreviewScreen.h"

#include <QObject>

#include <functional>

class AppModel;

// The tidy window's logic: it plans the tidy when made, shows that very plan, runs it, reports
// it and undoes exactly that batch, each step one synchronous call into the model on the main
// thread. Its screen follows the model's undoable batch and the tidy rules while it shows.
class TidyPreviewController : public QObject
{
    Q_OBJECT

public:
    // What the window's creator gives it. Each may end the window, so neither is called while
    // the controller still has work to do.
    struct Actions {
        std::function<void()> close;
        std::function<void()> openSettings;
    };

    // Plans the tidy at once: every movable file directly on the Desktop, by the current rules.
    TidyPreviewController(AppModel& model, Actions actions, QObject* parent = nullptr);
    // Starts on `phase`, planned or reached elsewhere.
    TidyPreviewController(AppModel& model, TidyPreviewPhase phase, Actions actions, QObject* parent = nullptr);

    // The planning of a new window, for the first constructor.
    static TidyPreviewPhase opening(const AppModel& model);

    const TidyPreviewPhase& phase() const { return m_phase; }
    const TidyPreviewScreen& screen() const { return m_screen; }
    // The moves the preview lists; empty on every other screen.
    const QList<PlannedMove>& moves() const;

    // What a button does.
    void perform(TidyCommand command);
    // Return, Enter or Escape: does what the screen's button for that key does; false when the
    // key stands for nothing here.
    bool pressKey(int key);

Q_SIGNALS:
    // The screen shows something else; the list of moves changes only with the phase.
    void screenChanged();
    void phaseChanged();

private:
    void run();
    void undo();
    void setPhase(TidyPreviewPhase phase);
    TidyPreviewScreen currentScreen() const;
    void updateScreen();

    AppModel& m_model;
    Actions m_actions;
    TidyPreviewPhase m_phase;
    TidyPreviewScreen m_screen;
};
