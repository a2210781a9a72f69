#pragma once

#include "Tidy/PlannedMove.h"

#include <QList>
#include <QSet>
#include <QString>

// The Desktop names present when automatic tidying was switched on; their files are left where they are.
namespace ContinuousBaseline
{

// The plan without the moves whose source name is in the baseline (canonical equivalence,
// case-sensitive), in the plan's order.
QList<PlannedMove> excludingBaseline(const QList<PlannedMove>& plan, const QSet<QString>& baseline);

} // namespace ContinuousBaseline
