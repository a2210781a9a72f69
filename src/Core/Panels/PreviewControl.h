#pragma once

#include "Panels/PreviewPort.h"

#include <QList>
#include <QUrl>

#include <functional>
#include <optional>

class FoldBrowseState;

// One fold panel's part in steering the shared preview: the preview shows the panel's selected
// items in the order shown, follows the selection, stays just above the panel, and is handed
// back when the selection empties, the panel closes or hides, or the preview is toggled off.
class PreviewControl
{
public:
    // What the control needs of its panel.
    struct Panel {
        std::function<int()> level;
        std::function<void()> makeKey;
        std::function<void()> previewLeft;
    };

    PreviewControl(FoldBrowseState& state, PreviewPort preview, Panel panel);
    ~PreviewControl();
    PreviewControl(const PreviewControl&) = delete;
    PreviewControl& operator=(const PreviewControl&) = delete;

    bool controlsPreview() const { return m_controls; }
    std::optional<int> previewLevelBefore() const { return m_levelBefore; }
    // The selected URLs in the order of the visible items.
    QList<QUrl> items() const;

    void setControlsPreview(bool controls);
    void liftPreview();
    void togglePreview();
    void selectionChanged();
    // Keys the preview hands over: arrows move the selection while at most one item is shown.
    bool handleKey(PreviewKey key);
    // The preview lost the keyboard while this panel steered it.
    void previewResignedKey();
    // The panel is closing or hiding: the preview goes and control is given up.
    void handBack();

    PreviewController controller();

private:
    void showLead();

    FoldBrowseState& m_state;
    PreviewPort m_preview;
    Panel m_panel;
    bool m_controls = false;
    std::optional<int> m_levelBefore;
};
