#include "UI/SystemSettingsHint.h"
#include "Core/Words.h"

QString systemSettingsHint(SystemSettingsPage page)
{
    switch (page) {
    case SystemSettingsPage::filesAndFolders:
        return Words::filesAccessHint;
    case SystemSettingsPage::accessibility:
        return Words::accessibilityHint;
    }
    return Words::filesAccessHint;
}
