/*
 * Composes the text shown for an error from its case and one payload string.
 */
#include "Base/BrimcoveError.h"

#include "Base/Quoted.h"
#include "Base/Words.h"

// What the payload means depends on the case: the name of a fold, item, folder or portal, which is
// put in quotes, or a finished message. The cases about the Desktop, the undo record and
// disallowed portals ignore it.
QString BrimcoveError::errorDescription() const
{
    switch (m_case) {
    case Case::foldMissing:
        return QStringLiteral("The fold ") + quoted(m_payload) + QStringLiteral(" no longer exists.");
    case Case::nameTaken:
        return QStringLiteral("There is already an item named ") + quoted(m_payload) + QLatin1Char('.');
    case Case::notAFolder:
        return quoted(m_payload) + QStringLiteral(" is not a folder Brimcove can show.");
    case Case::portalExists:
        return QStringLiteral("That folder is already shown by the portal ") + quoted(m_payload) + QLatin1Char('.');
    case Case::portalReadOnly:
        return quoted(m_payload)
            + QStringLiteral(
                " shows a folder where it is. Brimcove does not change that folder or move files into it.");
    // The payload is already a whole message here and goes out unquoted.
    case Case::fileSystem:
        return m_payload;
    case Case::foldsRootOutsideDesktop:
        return QStringLiteral(
            "The Brimcove folder does not lead to a folder inside the Desktop, so Brimcove will not use it.");
    case Case::desktopUnavailable:
        return QStringLiteral("The Desktop folder could not be read. ") + Words::checkAccess;
    case Case::journalUnreadable:
        return QStringLiteral("The undo record could not be read, so there is nothing Brimcove can safely undo.");
    case Case::journalUnwritable:
        return QStringLiteral("The undo record could not be saved, so Brimcove did not move anything further.");
    case Case::portalNotAllowed:
        return QStringLiteral("The Desktop and the Brimcove folder cannot be shown as a portal.");
    }
    // Reached only by a value that no case names, since each case above returns; the bare payload
    // is then the text.
    return m_payload;
}
