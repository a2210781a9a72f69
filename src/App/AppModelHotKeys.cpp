// The global hot keys: registering them, changing one, and recording a new combination.
#include "App/AppModel.h"

#include "HotKeys/HotKeyRules.h"

namespace
{

QString hotKeyErrorText(HotKeyRole, const QString& text)
{
    return text;
}

} // namespace

HotKeyCombo AppModel::combo(HotKeyRole role) const
{
    switch (role) {
    case HotKeyRole::hideIcons:
        return m_settings->hotKey();
    case HotKeyRole::raiseFolds:
        return m_settings->raiseHotKey();
    case HotKeyRole::hideWidgets:
        return m_settings->widgetsHotKey();
    case HotKeyRole::newFold:
        return m_settings->newFoldHotKey();
    case HotKeyRole::expandFolds:
        return m_settings->expandHotKey();
    case HotKeyRole::hideFolds:
        return m_settings->hideFoldsHotKey();
    case HotKeyRole::alignFolds:
        return m_settings->alignHotKey();
    }
    return {};
}

void AppModel::storeCombo(HotKeyRole role, const HotKeyCombo& combo)
{
    switch (role) {
    case HotKeyRole::hideIcons:
        return m_settings->setHotKey(combo);
    case HotKeyRole::raiseFolds:
        return m_settings->setRaiseHotKey(combo);
    case HotKeyRole::hideWidgets:
        return m_settings->setWidgetsHotKey(combo);
    case HotKeyRole::newFold:
        return m_settings->setNewFoldHotKey(combo);
    case HotKeyRole::expandFolds:
        return m_settings->setExpandHotKey(combo);
    case HotKeyRole::hideFolds:
        return m_settings->setHideFoldsHotKey(combo);
    case HotKeyRole::alignFolds:
        return m_settings->setAlignHotKey(combo);
    }
}

void AppModel::hotKeyPressed(HotKeyRole role)
{
    switch (role) {
    case HotKeyRole::hideIcons:
        return toggleIcons();
    case HotKeyRole::raiseFolds:
        return toggleRaised();
    case HotKeyRole::hideWidgets:
        return toggleWidgets();
    case HotKeyRole::newFold:
        return newFold();
    case HotKeyRole::expandFolds:
        return toggleAllCollapsed();
    case HotKeyRole::hideFolds:
        return toggleFoldsHidden();
    case HotKeyRole::alignFolds:
        return alignFolds();
    }
}

std::int32_t AppModel::registerHotKey(const HotKeyCombo& combo, HotKeyRole role)
{
    QPointer<AppModel> self(this);
    return m_services.hotKeys.registerKey(combo.keyCode, combo.modifiers, HotKeyRoles::number(role), [self, role] {
        if (self)
            self->hotKeyPressed(role);
    });
}

void AppModel::registerHotKeys()
{
    QMap<HotKeyRole, QString> errors = m_hotKeyErrors;
    for (const HotKeyRole role : HotKeyRoles::all) {
        if (const auto& unavailable = m_services.hotKeys.unavailable) {
            errors.insert(role, *unavailable);
            continue;
        }
        const HotKeyCombo stored = combo(role);
        if (const std::int32_t status = registerHotKey(stored, role); status != 0)
            errors.insert(role, HotKeyRules::startFailure(stored, status));
    }
    assignProblems(m_hotKeyErrors, std::move(errors), &AppModel::hotKeyErrorsChanged, hotKeyErrorText);
}

void AppModel::setHotKey(const HotKeyCombo& newCombo, HotKeyRole role)
{
    const auto comboOf = [this](HotKeyRole other) { return combo(other); };
    if (!HotKeyRules::shouldRegister(newCombo, role, comboOf))
        return;
    const HotKeyCombo previous = combo(role);
    QMap<HotKeyRole, QString> errors = m_hotKeyErrors;
    if (m_services.hotKeys.unavailable)
        errors.insert(role, *m_services.hotKeys.unavailable);
    else if (const std::int32_t status = registerHotKey(newCombo, role); status == 0) {
        storeCombo(role, newCombo);
        errors.remove(role);
    } else {
        const std::int32_t again = registerHotKey(previous, role);
        errors.insert(role, HotKeyRules::changeFailure(newCombo, status, previous, again));
    }
    assignProblems(m_hotKeyErrors, std::move(errors), &AppModel::hotKeyErrorsChanged, hotKeyErrorText);
}

void AppModel::mirrorRecorder()
{
    assign(m_recording, m_recorder.recording, &AppModel::recordingChanged);
    assign(m_hotKeyNote, m_recorder.note, &AppModel::hotKeyNoteChanged);
}

void AppModel::startRecordingHotKey(HotKeyRole role)
{
    m_recorder.start(role);
    mirrorRecorder();
}

void AppModel::stopRecordingHotKey()
{
    m_recorder.stop();
    mirrorRecorder();
}

bool AppModel::recorderKeyDown(const HotKeyCombo& pressed)
{
    const auto response = m_recorder.keyDown(pressed, [this](HotKeyRole other) { return combo(other); });
    mirrorRecorder();
    switch (response.reaction) {
    case HotKeyRecorder::Reaction::passThrough:
        return false;
    case HotKeyRecorder::Reaction::accept:
        setHotKey(response.combo, response.role);
        return true;
    case HotKeyRecorder::Reaction::cancel:
    case HotKeyRecorder::Reaction::refuse:
        return true;
    }
    return true;
}
