#pragma once

#include "UI/Settings/SettingsContext.h"

#include <QWidget>

class GeneralSection;
class ProblemsSection;

// The whole content of the settings window: three columns side by side, top-aligned at their
// natural heights, split by thin lines. Column 1 holds the problems (while there are any),
// "Desktop" and "General"; column 2 "Folds and Portals"; column 3 "Tidying" and "Privacy".
class SettingsView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int columnWidth = 420;

    explicit SettingsView(const SettingsContext& context, QWidget* parent = nullptr);

    ProblemsSection& problems() const { return *m_problems; }
    GeneralSection& general() const { return *m_general; }

private:
    ProblemsSection* m_problems;
    GeneralSection* m_general;
};
