#pragma once

#include "UI/Settings/SettingsContext.h"

#include <QWidget>

class DesktopSection;
class FoldsSection;
class GeneralSection;
class PrivacySection;
class ProblemsSection;
class TidySection;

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
    DesktopSection& desktop() const { return *m_desktop; }
    GeneralSection& general() const { return *m_general; }
    FoldsSection& folds() const { return *m_folds; }
    TidySection& tidy() const { return *m_tidy; }
    PrivacySection& privacy() const { return *m_privacy; }

private:
    ProblemsSection* m_problems;
    DesktopSection* m_desktop;
    GeneralSection* m_general;
    FoldsSection* m_folds;
    TidySection* m_tidy;
    PrivacySection* m_privacy;
};
