/*
 * Turns the settings and updater state into the texts, values and enabled flags of the section,
 * computed afresh from the inputs on each call.
 */
#include "Settings/GeneralRows.h"

#include "Base/Words.h"

GeneralRows GeneralRows::of(const GeneralInputs& inputs)
{
    GeneralRows rows;
    rows.launchAtLogin = inputs.launchAtLogin;
    rows.loginNote = inputs.launchAtLoginNote;
    rows.checkForUpdates = inputs.checkForUpdates;
    rows.installUpdates = inputs.installUpdates;
    // Depends on the checking setting alone; installUpdates above is copied unchanged even while
    // its row is disabled.
    rows.installEnabled = inputs.checkForUpdates;
    rows.version = QStringLiteral("Brimcove ") + inputs.currentVersion;
    if (inputs.hasUpdater) {
        // An offered version turns the button from checking to installing; while busy, either form
        // stays visible but disabled.
        rows.button = inputs.offeredVersion
            ? UpdateButton { QStringLiteral("Install ") + *inputs.offeredVersion + QStringLiteral(" and Relaunch"),
                  UpdateCommand::install, !inputs.busy }
            : UpdateButton { QStringLiteral("Check Now"), UpdateCommand::check, !inputs.busy };
        rows.message = inputs.message;
    }
    rows.explanation = QStringLiteral("Brimcove reads one small public file on ") + inputs.updateHost
        + QStringLiteral(" once a day to learn the latest version; nothing about you or ") + Words::yourComputer
        + QStringLiteral(" is sent. Updates are checked for a genuine Brimcove signature before they are installed.");
    return rows;
}
