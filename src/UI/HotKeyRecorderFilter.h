#pragma once

#include "HotKeys/HotKeyCombo.h"

#include <QObject>

#include <functional>

// While a hot key is being recorded, every key press in the application goes to the recorder
// before anything else, shortcuts included, so recording Control+W does not close a window.
class HotKeyRecorderFilter : public QObject
{
    Q_OBJECT

public:
    struct Recorder {
        std::function<bool()> isRecording;
        // Takes one combination; true when the recorder used the key.
        std::function<bool(const HotKeyCombo&)> keyDown;
    };

    // Installs itself on the application for as long as it lives.
    explicit HotKeyRecorderFilter(Recorder recorder, QObject* parent = nullptr);
    ~HotKeyRecorderFilter() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Recorder m_recorder;
};
