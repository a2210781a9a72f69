/*
 * Keeps three things in step for each role: the key registered with the system, the combination in
 * the settings and the error text shown. A new combination is registered first and stored only
 * when that succeeds. Recording runs in the recorder's own state, which is copied into the fields
 * behind the getters after each recorder call, so that signals go out only for real changes. A
 * combination the recorder accepts takes the same path as one set directly.
 */
#include "App/HotKeyBindings.h"

#include "App/ProblemText.h"

#include "App/SettingsStore.h"
#include "Base/Log.h"
#include "HotKeys/HotKeyRules.h"

#include <QPointer>

#include <utility>

HotKeyBindings::HotKeyBindings(Context context)
    : m_context(std::move(context))
{
}

HotKeyCombo HotKeyBindings::combo(HotKeyRole role) const
{
    return m_context.settings.combo(role);
}

std::int32_t HotKeyBindings::registerHotKey(const HotKeyCombo& combo, HotKeyRole role)
{
    // The port keeps this action and may run it after the object is gone; the guarded pointer then
    // turns the press into nothing.
    QPointer<HotKeyBindings> self(this);
    return m_context.hotKeys.registerKey(combo.keyCode, combo.modifiers, HotKeyRoles::number(role), [self, role] {
        if (self)
            self->m_context.pressed(role);
    });
}

void HotKeyBindings::assignErrors(QMap<HotKeyRole, QString> errors)
{
    // The text is logged as it stands, without naming the role. Callers pass a full edited copy of
    // the map, so one signal covers all the roles changed in a pass.
    if (ProblemText::assign(m_hotKeyErrors, std::move(errors), [](HotKeyRole, const QString& text) { return text; }))
        Q_EMIT hotKeyErrorsChanged();
}

void HotKeyBindings::registerAll()
{
    QMap<HotKeyRole, QString> errors = m_hotKeyErrors;
    for (const HotKeyRole role : HotKeyRoles::all) {
        if (const auto& unavailable = m_context.hotKeys.unavailable) {
            errors.insert(role, *unavailable);
            continue;
        }
        const HotKeyCombo stored = combo(role);
        if (const std::int32_t status = registerHotKey(stored, role); status != 0)
            errors.insert(role, HotKeyRules::startFailure(stored, status));
    }
    assignErrors(std::move(errors));
}

void HotKeyBindings::setHotKey(HotKeyRole role, const HotKeyCombo& newCombo)
{
    const auto comboOf = [this](HotKeyRole other) { return combo(other); };
    if (!HotKeyRules::shouldRegister(newCombo, role, comboOf))
        return;
    const HotKeyCombo previous = combo(role);
    QMap<HotKeyRole, QString> errors = m_hotKeyErrors;
    if (m_context.hotKeys.unavailable)
        errors.insert(role, *m_context.hotKeys.unavailable);
    else if (const std::int32_t status = registerHotKey(newCombo, role); status == 0) {
        m_context.settings.setCombo(role, newCombo);
        errors.remove(role);
    } else {
        // The failed attempt already released the role's old key, so the previous combination must
        // be registered again or the role would have none. The message takes both results: 10 and
        // then 0 means that another program holds the new combination while the previous one works
        // again.
        const std::int32_t again = registerHotKey(previous, role);
        errors.insert(role, HotKeyRules::changeFailure(newCombo, status, previous, again));
    }
    assignErrors(std::move(errors));
}

void HotKeyBindings::mirrorRecorder()
{
    // exchange hands back the old value, while the right side is a reference read after the new
    // one is stored, so this compares old with new.
    if (std::exchange(m_recording, m_recorder.recording) != m_recording)
        Q_EMIT recordingChanged();
    if (std::exchange(m_hotKeyNote, m_recorder.note) != m_hotKeyNote)
        Q_EMIT hotKeyNoteChanged();
}

void HotKeyBindings::startRecording(HotKeyRole role)
{
    m_recorder.start(role);
    mirrorRecorder();
}

void HotKeyBindings::stopRecording()
{
    m_recorder.stop();
    mirrorRecorder();
}

bool HotKeyBindings::recorderKeyDown(const HotKeyCombo& pressed)
{
    const auto response = m_recorder.keyDown(pressed, [this](HotKeyRole other) { return combo(other); });
    // The recorder's new state is published before a combination changes, so listeners hear of the
    // recording first and of registration errors after it.
    mirrorRecorder();
    // Only passThrough answers false, leaving the key to the caller. A cancelled or refused key
    // counts as handled although no combination changes.
    switch (response.reaction) {
    case HotKeyRecorder::Reaction::passThrough:
        return false;
    case HotKeyRecorder::Reaction::accept:
        setHotKey(response.role, response.combo);
        return true;
    case HotKeyRecorder::Reaction::cancel:
    case HotKeyRecorder::Reaction::refuse:
        return true;
    }
    return true;
}
