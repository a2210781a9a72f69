#pragma once

class AppModel;
class UpdateChecker;

// What every section of the settings window reads and changes: the model (its settings are the
// settings store) and the self-updater, absent where the program has none.
struct SettingsContext {
    AppModel& model;
    UpdateChecker* updates = nullptr;
};
