#pragma once

#include "HotKeys/HotKeyCombo.h"

#include <optional>

class QKeyEvent;

// The stored combination a key press makes: its virtual key code and modifier mask. None for
// a press of a modifier alone or of a key outside the keys a hot key can use.
std::optional<HotKeyCombo> keyCombination(const QKeyEvent& event);
