#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Which fold panel holds the keyboard while the folds are raised, and when they go back down.
namespace KeyboardHandOver
{

// The window with the keyboard when a panel's loss of it is looked at.
enum class KeyWindow {
    foldPanel,
    preview,
    otherOwn, // another window of this program: an alert, the settings
    foreign, // a window of another program
    none, // no window at all
};

struct Situation {
    bool foldsRaised = false;
    KeyWindow key = KeyWindow::none;
    // Some panel steers the preview and the preview is on screen.
    bool previewShown = false;
    // The check comes from the preview closing or losing the keyboard, not from a panel.
    bool previewLeft = false;
    // A panel was just asked to take the keyboard (the raise, a renamed fold's new panel) and
    // does not have it yet: the window manager may still name the window it comes from.
    bool handOverPending = false;
};

enum class Outcome {
    nothing,
    lowerFolds,
    keyPanelAgain, // the panel whose preview just closed
    awaitHandOver, // look again once the panel asked to take the keyboard has it, or has failed to
};

// What follows once a panel (or its preview) lost the keyboard. Only the keyboard going nowhere
// at all gives it back to the panel: a window of another program keeps it, and the folds go down;
// while the keyboard is on its way to a panel, nothing is decided yet.
Outcome afterKeyLoss(const Situation& situation);

// The fold whose panel takes the keyboard when the folds rise: the one last key while its panel
// is still there, else the first fold's, if that one has a panel.
std::optional<QString> keyCandidate(const std::optional<QString>& lastKey, const QStringList& foldIds,
    const std::function<bool(const QString& foldId)>& hasPanel);

} // namespace KeyboardHandOver
