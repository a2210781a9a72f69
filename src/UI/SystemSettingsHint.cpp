#include "UI/SystemSettingsHint.h"
#include "Base/Words.h"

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
