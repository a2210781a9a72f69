#pragma once

#include "Tidy/MoveReport.h"

#include <QString>

// One line per skipped item, in the report's order: the item's name, ": " and the reason;
// empty when nothing was skipped.
QString skippedList(const MoveReport& report);
