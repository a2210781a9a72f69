#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// What the status icon shows for the application's state; the first matching case wins.
struct StatusIconState {
    QString symbol;
    QString themeIcon; // the icon theme's name for the symbol
    QString accessibleText;

    // `hasProblems` and `iconsHidden` read false while there is no model.
    static StatusIconState of(bool hasProblems, bool iconsHidden);

    bool operator==(const StatusIconState&) const = default;
};

// The short message a flash shows in place of the usual tooltip. Every flash gets a new
// number; only the wait started for the latest one may end it.
struct StatusFlash {
    QString message;
    std::uint64_t generation = 0;
    bool showing = false;

    // Shows `text` and returns the number that its own wait has to present.
    std::uint64_t begin(const QString& text);
    // Ends the flash when `ofGeneration` is still the latest; true when it ended.
    bool expire(std::uint64_t ofGeneration);

    // The tooltip: the flash while it shows; else the state's accessible text, then each of the
    // model's problems as the model words it, then the note (what this desktop does not allow),
    // one to a line.
    QString toolTip(const StatusIconState& state, const QStringList& problems, const QString& note) const;
};
