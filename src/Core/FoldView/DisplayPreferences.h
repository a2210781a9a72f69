#pragma once

// The desktop's accessibility preferences a fold panel draws by.
struct DisplayPreferences {
    bool reduceTransparency = false;
    bool increaseContrast = false;
    bool reduceMotion = false;

    bool operator==(const DisplayPreferences&) const = default;
};
