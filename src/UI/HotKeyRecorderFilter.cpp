#include "UI/HotKeyRecorderFilter.h"

#include "HotKeys/HotKeyRecorder.h"
#include "UI/KeyCombination.h"

#include <QCoreApplication>
#include <QKeyEvent>

HotKeyRecorderFilter::HotKeyRecorderFilter(Recorder recorder, QObject* parent)
    : QObject(parent)
    , m_recorder(std::move(recorder))
{
    QCoreApplication::instance()->installEventFilter(this);
}

HotKeyRecorderFilter::~HotKeyRecorderFilter()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool HotKeyRecorderFilter::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || !m_recorder.isRecording())
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const auto combo = keyCombination(*key);
    if (!combo)
        return QObject::eventFilter(watched, event);
    if (type == QEvent::ShortcutOverride) {
        // Accepting the override keeps the press away from shortcuts and delivers it as a
        // key press, which is where the recorder takes it.
        if (combo->keyCode != HotKeyRecorder::tabKey) // Tab moves the focus as usual
            key->accept();
        return false;
    }
    return m_recorder.keyDown(*combo);
}
