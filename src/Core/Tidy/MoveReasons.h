/*
 * Keeps the wording for items left in place, and for moves the undo record missed, in one spot, as
 * shared constants and one function that builds its sentence around a name. Each text is a full
 * sentence with its own full stop, so it can be shown or joined with others as it stands.
 */
#pragma once

#include "Base/Words.h"

#include <QString>

// The sentences with which the file mover reports an item it did not move.
namespace MoveReasons
{

inline const QString stopped = QStringLiteral("The undo record could not be updated, so Brimcove stopped here.");
// Here the item did change place, so this must not be swapped with the sentence above.
inline const QString movedUnrecorded = QStringLiteral("It was moved, but the undo record could not be updated.");
inline const QString notOnDesktop = QStringLiteral("It is not directly on the Desktop.");
inline const QString goneFromDesktop = QStringLiteral("It is no longer on the Desktop.");
inline const QString notMovable = QStringLiteral("It is not a regular, fully downloaded file.");
inline const QString gone = QStringLiteral("It is no longer there.");
// The phrase from Words stands mid-sentence, so it must not bring its own full stop.
inline const QString notLocal = QStringLiteral("It is a link, not a file ") + Words::onThisComputer + QLatin1Char('.');
inline const QString notFileOrFolder = QStringLiteral("Only files and folders can be moved into a fold.");
inline const QString otherVolume = QStringLiteral("It is on a different volume.");
inline const QString alreadyInFold = QStringLiteral("It is already in this fold.");
inline const QString intoItself = QStringLiteral("A folder cannot be moved into itself.");
inline const QString notInFold = QStringLiteral("It is no longer in this fold.");
inline const QString replaced
    = QStringLiteral("It was replaced or re-saved as a new file, so Brimcove left it in place.");
inline const QString notWherePut = QStringLiteral("It is no longer where Brimcove put it.");
inline const QString originChanged = QStringLiteral("The folder it came from no longer exists or was replaced.");
inline const QString movedBackUnrecorded
    = QStringLiteral("It was moved back, but the undo record could not be updated.");

// "Its destination is not the “<fold>” fold."
inline QString notTheFold(const QString& fold)
{
    // Joined with + and not with arg(), so a name that contains %1 needs no special care.
    return QStringLiteral("Its destination is not the “") + fold + QStringLiteral("” fold.");
}

} // namespace MoveReasons
