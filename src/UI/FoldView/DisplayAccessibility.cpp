/*
 * Stores three display switches and signals each real change. std::exchange() writes the new value
 * and returns the old one, so setting the same value emits nothing and receivers already read the
 * new state.
 */
#include "UI/FoldView/DisplayAccessibility.h"

#include <utility>

DisplayAccessibility::DisplayAccessibility(DisplayPreferences initial, QObject* parent)
    : QObject(parent)
    , m_preferences(initial)
{
}

void DisplayAccessibility::setReduceTransparency(bool on)
{
    if (std::exchange(m_preferences.reduceTransparency, on) != on)
        Q_EMIT reduceTransparencyChanged();
}

void DisplayAccessibility::setIncreaseContrast(bool on)
{
    if (std::exchange(m_preferences.increaseContrast, on) != on)
        Q_EMIT increaseContrastChanged();
}

void DisplayAccessibility::setReduceMotion(bool on)
{
    if (std::exchange(m_preferences.reduceMotion, on) != on)
        Q_EMIT reduceMotionChanged();
}
