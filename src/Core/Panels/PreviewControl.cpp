/*
 * Connects one panel's selection to the shared preview. Opening goes through togglePreview, which
 * offers a controller whose begin callback calls setControlsPreview(true); that installs the
 * source, shows the lead item and lifts the preview. While in control, selection changes reload
 * the preview, and its arrow keys can come back through handleKey to move the selection. Giving up
 * control undoes the setup and restores the preview's earlier level.
 */
#include "Panels/PreviewControl.h"

#include "Panels/FoldBrowseState.h"

PreviewControl::PreviewControl(FoldBrowseState& state, PreviewPort preview, Panel panel)
    : m_state(state)
    , m_preview(std::move(preview))
    , m_panel(std::move(panel))
{
}

PreviewControl::~PreviewControl()
{
    // The preview outlives panels: it must not keep calling into this one.
    if (m_preview.exists())
        m_preview.clearSource(this);
}

QList<QUrl> PreviewControl::items() const
{
    return m_state.selection().ordered(m_state.visible());
}

void PreviewControl::setControlsPreview(bool controls)
{
    // Makes repeated calls harmless: hiding the preview can already have ended control through the
    // controller, before the explicit call that follows orderOut.
    if (controls == m_controls || !m_preview.exists())
        return;
    m_controls = controls;
    if (controls) {
        m_preview.setSource(PreviewSource {
            this,
            [this] { return items().size(); },
            [this](qsizetype index) -> std::optional<QUrl> {
                const QList<QUrl> list = items();
                // The list is rebuilt from the selection on each call, so an index the preview got
                // from an earlier count may be out of range.
                if (index < 0 || index >= list.size())
                    return std::nullopt;
                return list.at(index);
            },
            [this](PreviewKey key) { return handleKey(key); },
        });
        m_preview.reload();
        showLead();
        liftPreview();
        m_preview.observeResignKey(this, [this] { previewResignedKey(); });
        return;
    }
    m_preview.observeResignKey(this, {});
    m_preview.clearSource(this);
    // Set only if liftPreview raised the preview, so an untouched level is left alone.
    if (m_levelBefore)
        m_preview.setLevel(*m_levelBefore);
    m_levelBefore.reset();
    m_panel.previewLeft();
}

void PreviewControl::showLead()
{
    const std::optional<QUrl>& lead = m_state.selection().lead;
    if (!lead)
        return;
    // The lead may not be among the visible selected items; indexOf then gives -1 and the current
    // index stays.
    if (const qsizetype at = items().indexOf(*lead); at >= 0)
        m_preview.setCurrentIndex(at);
}

void PreviewControl::liftPreview()
{
    if (!m_controls || !m_preview.exists())
        return;
    const int level = m_panel.level();
    // An equal level still needs lifting: with both at 3, the preview goes to 4.
    if (level < m_preview.level())
        return;
    // Saved on the first lift only, or a second lift would record the raised level as the one to
    // restore.
    if (!m_levelBefore)
        m_levelBefore = m_preview.level();
    m_preview.setLevel(level + 1);
}

void PreviewControl::togglePreview()
{
    if (!m_preview.exists())
        return;
    if (m_controls) {
        m_preview.orderOut();
        setControlsPreview(false);
        return;
    }
    if (items().isEmpty())
        return;
    m_panel.makeKey();
    m_preview.makeKeyAndOrderFront(controller());
}

void PreviewControl::selectionChanged()
{
    if (!m_controls || !m_preview.exists())
        return;
    if (!items().isEmpty()) {
        m_preview.reload();
        showLead();
        return;
    }
    m_preview.orderOut();
    setControlsPreview(false);
}

bool PreviewControl::handleKey(PreviewKey key)
{
    // Returning false leaves the key to the preview, which with several items can step through
    // them itself.
    if (key == PreviewKey::other || items().size() > 1)
        return false;
    const qsizetype step = key == PreviewKey::left || key == PreviewKey::up ? -1 : 1;
    const QList<QUrl> visible = m_state.visible();
    m_state.changeSelection([&](ItemSelection& selection) { selection.move(step, visible, false); });
    if (m_preview.exists())
        m_preview.reload();
    return true;
}

void PreviewControl::previewResignedKey()
{
    m_panel.previewLeft();
}

void PreviewControl::handBack()
{
    if (!m_controls || !m_preview.exists())
        return;
    m_preview.orderOut();
    setControlsPreview(false);
}

PreviewController PreviewControl::controller()
{
    return PreviewController { this, [this] { setControlsPreview(true); }, [this] { setControlsPreview(false); } };
}
