#pragma once

#include "Platform/Scheduler.h"
#include "Services/DesktopAppIndex.h"

#include <functional>

class AppModel;
class UpdateChecker;

// What every section of the settings window reads and changes: the model (its settings are the
// settings store) and the self-updater, absent where the program has none; the clock of the
// permission poll; the desktop's accessibility settings, where the shell knows how to open
// them; and the installed applications, read afresh each time they are asked for.
struct SettingsContext {
    AppModel& model;
    UpdateChecker* updates = nullptr;
    Scheduler scheduler = Scheduler::live();
    std::function<void()> openAccessibilitySettings = {};
    std::function<DesktopAppIndex()> applications
        = [] { return DesktopAppIndex::scan(DesktopAppIndex::applicationFolders()); };
};
