#include "UI/Panels/PanelKeyboard.h"

#include "App/AppModel.h"
#include "Platform/InputTime.h"
#include "UI/Panels/FoldPanel.h"
#include "UI/Panels/FoldPanelController.h"
#include "UI/Panels/PreviewPanel.h"

#include <QGuiApplication>
#include <QWindow>

using KeyboardHandOver::KeyWindow;
using KeyboardHandOver::Outcome;

PanelKeyboard::Preview PanelKeyboard::Preview::shared()
{
    return {
        .isVisible = [] { return PreviewPanel::exists() && PreviewPanel::shared()->isVisible(); },
        .isPreview =
            [](const QWindow* window) {
                return window && PreviewPanel::exists() && PreviewPanel::shared()->windowHandle() == window;
            },
    };
}

PanelKeyboard::PanelKeyboard(
    AppModel& model, FoldPanelController& controller, WindowSystem windows, Preview preview, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_controller(&controller)
    , m_windows(std::move(windows))
    , m_preview(std::move(preview))
{
    for (FoldPanel* panel : controller.panelsInFoldOrder())
        watch(panel);
    connect(&controller, &FoldPanelController::panelAdded, this, &PanelKeyboard::watch);
    connect(&controller, &FoldPanelController::raisedNow, this, &PanelKeyboard::takeKeyboard);
    connect(&controller, &FoldPanelController::previewLeft, this,
        [this](FoldPanel* panel) { checkFocusSoon(panel, true); });
}

void PanelKeyboard::watch(FoldPanel* panel)
{
    connect(panel, &FoldPanel::becameKey, this, [this, panel] { becameKey(panel); });
    // The controller commits the panel's rename on the same signal, before this runs.
    connect(panel, &FoldPanel::resignedKey, this, [this, panel] { checkFocusSoon(panel, false); });
}

void PanelKeyboard::takeKeyboard()
{
    if (!m_controller)
        return;
    QStringList foldIds;
    for (const Fold& fold : m_model.folds())
        foldIds.append(fold.id());
    const auto candidate = KeyboardHandOver::keyCandidate(
        m_lastKeyID, foldIds, [this](const QString& id) { return m_controller->panel(id) != nullptr; });
    if (!candidate)
        return;
    m_controller->panel(*candidate)->makeKey(InputTime::current());
    m_model.setFocusRequest(*candidate);
}

void PanelKeyboard::becameKey(FoldPanel* panel)
{
    if (!m_controller)
        return;
    if (const QString id = m_controller->foldIdOf(panel); !id.isEmpty())
        m_lastKeyID = id;
}

void PanelKeyboard::checkFocusSoon(FoldPanel* panel, bool previewLeft)
{
    if (!m_model.foldsRaised())
        return;
    QMetaObject::invokeMethod(
        this,
        [this, weak = QPointer<FoldPanel>(panel), previewLeft] {
            if (weak)
                checkFocus(weak, previewLeft);
        },
        Qt::QueuedConnection);
}

void PanelKeyboard::checkFocus(FoldPanel* panel, bool previewLeft)
{
    const KeyboardHandOver::Situation situation {
        .foldsRaised = m_model.foldsRaised(),
        .key = keyWindow(),
        .previewShown = previewShown(),
        .previewLeft = previewLeft,
    };
    switch (KeyboardHandOver::afterKeyLoss(situation)) {
    case Outcome::nothing:
        break;
    case Outcome::lowerFolds:
        m_model.lowerFolds();
        break;
    case Outcome::keyPanelAgain:
        panel->makeKey();
        break;
    }
}

KeyWindow PanelKeyboard::keyWindow() const
{
    // A window just hidden stays the toolkit's focus window until the window manager has moved
    // the keyboard on.
    if (const QWindow* focus = QGuiApplication::focusWindow(); focus && focus->isVisible()) {
        if (m_controller) {
            for (const FoldPanel* panel : m_controller->panelsInFoldOrder())
                if (panel->windowHandle() == focus)
                    return KeyWindow::foldPanel;
        }
        return m_preview.isPreview(focus) ? KeyWindow::preview : KeyWindow::otherOwn;
    }
    // The toolkit tells no window of another program from none at all; the window manager does.
    // One of ours that the toolkit does not see as focused is the one just hidden.
    const ActiveWindow active = m_windows.activeWindow ? m_windows.activeWindow() : ActiveWindow::none;
    return active == ActiveWindow::foreign ? KeyWindow::foreign : KeyWindow::none;
}

bool PanelKeyboard::previewShown() const
{
    if (!m_controller || !m_preview.isVisible())
        return false;
    const QList<FoldPanel*> panels = m_controller->panelsInFoldOrder();
    return std::ranges::any_of(panels, [](const FoldPanel* panel) { return panel->controlsPreview(); });
}
