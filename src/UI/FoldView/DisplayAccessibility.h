#pragma once

#include "FoldView/DisplayPreferences.h"

#include <QObject>

// The desktop's accessibility preferences the fold panels draw by, each announced when it
// changes. Whoever reads the desktop's preferences sets them; tests set them directly.
class DisplayAccessibility : public QObject
{
    Q_OBJECT

public:
    explicit DisplayAccessibility(DisplayPreferences initial = {}, QObject* parent = nullptr);

    const DisplayPreferences& preferences() const { return m_preferences; }
    bool reduceTransparency() const { return m_preferences.reduceTransparency; }
    bool increaseContrast() const { return m_preferences.increaseContrast; }
    bool reduceMotion() const { return m_preferences.reduceMotion; }

    void setReduceTransparency(bool on);
    void setIncreaseContrast(bool on);
    void setReduceMotion(bool on);

Q_SIGNALS:
    void reduceTransparencyChanged();
    void increaseContrastChanged();
    void reduceMotionChanged();

private:
    DisplayPreferences m_preferences;
};
