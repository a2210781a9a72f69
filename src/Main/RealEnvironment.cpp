/*
 * Fills the model's environment with live functions to call later and with the same shared
 * settings domain the delegate uses.
 */
#include "Main/RealEnvironment.h"

#include "Base/FileOps.h"
#include "Base/ForeignPreferences.h"
#include "Base/PreferencesDomain.h"
#include "Services/SystemTrash.h"

#include <QCoreApplication>

namespace RealEnvironment
{

AppModel::Environment make()
{
    // Qt needs the application object for this path. If resolving it to the real path fails, the
    // path stays as Qt gave it.
    const QString executable = QCoreApplication::applicationFilePath();
    return {
        .preferences = &PreferencesDomain::shared(AppModel::appId),
        .scheduler = Scheduler::live(),
        .rename = FileOps::exclusiveRename,
        .trash = SystemTrash::moveToTrash,
        .openFolder = FolderProbes::open,
        .screenshotName = [] { return ForeignPreferences::screenshots().string(QStringLiteral("name")); },
        .executable = FileOps::realPath(QUrl::fromLocalFile(executable)).value_or(executable),
    };
}

} // namespace RealEnvironment
