/*
 * Filters a tidy plan by file name, with both sides in Unicode normalization form C, so that a
 * composed and a decomposed é count as the same letter.
 */
#include "Tidy/ContinuousBaseline.h"

#include "Base/FileOps.h"

#include <QFileInfo>

namespace ContinuousBaseline
{

QList<PlannedMove> excludingBaseline(const QList<PlannedMove>& plan, const QSet<QString>& baseline)
{
    if (plan.isEmpty() || baseline.isEmpty())
        return plan;
    QSet<QString> names;
    names.reserve(baseline.size());
    for (const QString& name : baseline)
        names.insert(name.normalized(QString::NormalizationForm_C));
    QList<PlannedMove> kept;
    for (const PlannedMove& move : plan) {
        // The last path component alone is compared; the folder plays no part.
        const QString name = QFileInfo(FileOps::localPath(move.source)).fileName();
        if (!names.contains(name.normalized(QString::NormalizationForm_C)))
            kept.append(move);
    }
    return kept;
}

} // namespace ContinuousBaseline
