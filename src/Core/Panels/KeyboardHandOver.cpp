#include "Panels/KeyboardHandOver.h"

namespace KeyboardHandOver
{

Outcome afterKeyLoss(const Situation& situation)
{
    if (!situation.foldsRaised)
        return Outcome::nothing;
    if (situation.key == KeyWindow::foldPanel || situation.key == KeyWindow::preview)
        return Outcome::nothing;
    // A panel giving up the keyboard while some preview still shows leaves everything as it is;
    // the preview itself losing it to a window elsewhere ends the raise.
    if (situation.previewShown)
        return situation.previewLeft ? Outcome::lowerFolds : Outcome::nothing;
    if (situation.previewLeft && situation.key == KeyWindow::none)
        return Outcome::keyPanelAgain;
    if (situation.handOverPending && (situation.key == KeyWindow::foreign || situation.key == KeyWindow::none))
        return Outcome::awaitHandOver;
    return Outcome::lowerFolds;
}

std::optional<QString> keyCandidate(const std::optional<QString>& lastKey, const QStringList& foldIds,
    const std::function<bool(const QString& foldId)>& hasPanel)
{
    if (lastKey && hasPanel(*lastKey))
        return lastKey;
    if (foldIds.isEmpty() || !hasPanel(foldIds.first()))
        return std::nullopt;
    return foldIds.first();
}

} // namespace KeyboardHandOver
