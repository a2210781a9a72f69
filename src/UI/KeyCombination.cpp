#include "UI/KeyCombination.h"

#include "HotKeys/VirtualKeyMap.h"

#include <QKeyEvent>

namespace
{

// Keysyms of the keys whose Qt key codes are not already their Latin-1 keysyms.
std::optional<uint32_t> keysymOfQtKey(int key)
{
    if (key >= 0x20 && key <= 0xff)
        return static_cast<uint32_t>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F20)
        return 0xffbe + static_cast<uint32_t>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 0xff09;
    case Qt::Key_Escape:
        return 0xff1b;
    case Qt::Key_Return:
        return 0xff0d;
    case Qt::Key_Enter:
        return 0xff8d;
    case Qt::Key_Backspace:
        return 0xff08;
    case Qt::Key_Delete:
        return 0xffff;
    case Qt::Key_Home:
        return 0xff50;
    case Qt::Key_Left:
        return 0xff51;
    case Qt::Key_Up:
        return 0xff52;
    case Qt::Key_Right:
        return 0xff53;
    case Qt::Key_Down:
        return 0xff54;
    case Qt::Key_PageUp:
        return 0xff55;
    case Qt::Key_PageDown:
        return 0xff56;
    case Qt::Key_End:
        return 0xff57;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<HotKeyCombo> keyCombination(const QKeyEvent& event)
{
    // On X11 the native virtual key is the keysym; synthesized events may carry none.
    std::optional<uint32_t> keysym
        = event.nativeVirtualKey() != 0 ? std::optional(event.nativeVirtualKey()) : keysymOfQtKey(event.key());
    // Shift-Tab arrives as its own keysym; it is still the Tab key.
    if (keysym == 0xfe20u)
        keysym = 0xff09;
    const auto code = keysym ? VirtualKeyMap::keyCode(*keysym) : std::nullopt;
    if (!code)
        return std::nullopt;
    const Qt::KeyboardModifiers held = event.modifiers();
    uint32_t modifiers = 0;
    if (held & Qt::MetaModifier)
        modifiers |= VirtualKeyMap::command;
    if (held & Qt::ShiftModifier)
        modifiers |= VirtualKeyMap::shift;
    if (held & Qt::AltModifier)
        modifiers |= VirtualKeyMap::option;
    if (held & Qt::ControlModifier)
        modifiers |= VirtualKeyMap::control;
    return HotKeyCombo { *code, modifiers };
}
