// The global hot keys: registering them, changing one, and recording a new combination.
#include "App/AppModel.h"

#include "App/HotKeyBindings.h"
#include "App/HotKeyTable.h"

const QMap<HotKeyRole, QString>& AppModel::hotKeyErrors() const
{
    // The errors are held by m_hotKeys and handed out by reference, so a caller that keeps them
    // across a change has to copy them.
    return m_hotKeys->hotKeyErrors();
}

const std::optional<QString>& AppModel::hotKeyNote() const
{
    return m_hotKeys->hotKeyNote();
}

const std::optional<HotKeyRole>& AppModel::recording() const
{
    return m_hotKeys->recording();
}

HotKeyCombo AppModel::combo(HotKeyRole role) const
{
    return m_hotKeys->combo(role);
}

void AppModel::setHotKey(HotKeyRole role, const HotKeyCombo& combo)
{
    m_hotKeys->setHotKey(role, combo);
}

void AppModel::startRecordingHotKey(HotKeyRole role)
{
    m_hotKeys->startRecording(role);
}

void AppModel::stopRecordingHotKey()
{
    m_hotKeys->stopRecording();
}

bool AppModel::recorderKeyDown(const HotKeyCombo& combo)
{
    // The answer of m_hotKeys is passed on unchanged; the model adds no check of its own.
    return m_hotKeys->recorderKeyDown(combo);
}

void AppModel::hotKeyPressed(HotKeyRole role)
{
    // What a role does is defined by its HotKeyTable entry, which gets this model to act on, so no
    // branching on roles is needed here.
    HotKeyTable::of(role).run(*this);
}
