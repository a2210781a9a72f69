#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

// Screenshots of our windows for review, saved under the build's screenshots folder: each one
// made once in the light scheme and once in the dark one ("<name>.png", "<name>-dark.png").
namespace WindowShots
{

// Makes the window with `make` under each scheme in turn, shows it and saves what it draws: all
// of it, or the part of it that `part` picks.
void saveInBothSchemes(const QString& name, const std::function<std::unique_ptr<QWidget>()>& make,
    const std::function<QWidget&(QWidget& window)>& part = {});

} // namespace WindowShots
