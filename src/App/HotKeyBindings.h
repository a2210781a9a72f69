#pragma once

#include "App/DesktopServices.h"
#include "HotKeys/HotKeyCombo.h"
#include "HotKeys/HotKeyRecorder.h"
#include "HotKeys/HotKeyRole.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class SettingsStore;

// The global hot keys: registering the stored combinations, changing one, and the recorder that
// takes a new combination from the keys typed in the application's windows. Owned by the model.
// Main thread only.
class HotKeyBindings : public QObject
{
    Q_OBJECT

public:
    // What the part works on; every reference outlives it.
    struct Context {
        SettingsStore& settings;
        const HotKeyPort& hotKeys;
        // Runs the action of a pressed key.
        std::function<void(HotKeyRole role)> pressed;
    };

    explicit HotKeyBindings(Context context);

    // The registration failure of each role that has one.
    const QMap<HotKeyRole, QString>& hotKeyErrors() const { return m_hotKeyErrors; }
    // Why the combination just typed in the recorder was refused.
    const std::optional<QString>& hotKeyNote() const { return m_hotKeyNote; }
    // The role whose combination is being recorded.
    const std::optional<HotKeyRole>& recording() const { return m_recording; }

    HotKeyCombo combo(HotKeyRole role) const;
    // Registers every stored combination.
    void registerAll();
    void setHotKey(HotKeyRole role, const HotKeyCombo& combo);
    void startRecording(HotKeyRole role);
    void stopRecording();
    bool recorderKeyDown(const HotKeyCombo& combo);

Q_SIGNALS:
    void hotKeyErrorsChanged();
    void hotKeyNoteChanged();
    void recordingChanged();

private:
    std::int32_t registerHotKey(const HotKeyCombo& combo, HotKeyRole role);
    void assignErrors(QMap<HotKeyRole, QString> errors);
    void mirrorRecorder();

    Context m_context;
    HotKeyRecorder m_recorder;
    QMap<HotKeyRole, QString> m_hotKeyErrors;
    std::optional<QString> m_hotKeyNote;
    std::optional<HotKeyRole> m_recording;
};
