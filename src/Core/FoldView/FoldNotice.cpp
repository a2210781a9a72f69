/*
 * Maps a content state to the notice that explains it, or to nothing when the items or the
 * empty-folder text are shown. The wording joins fixed text with what the caller passes: the path
 * is used for a denied or missing folder, the problem text only for an unreadable one.
 */
#include "FoldView/FoldNotice.h"

#include "Base/Words.h"

std::optional<FoldNotice> FoldNotice::of(FoldContent content, const QString& path, const QString& problem)
{
    const QString folderSymbol = QStringLiteral("questionmark.folder");
    const QString unavailable = QStringLiteral("Folder Unavailable");
    switch (content) {
    case FoldContent::denied:
        // The hint runs on into ", then try again.", so it has to read as the start of a sentence
        // with no full stop of its own.
        return FoldNotice { QStringLiteral("lock"), Words::accessDenied,
            QStringLiteral("Brimcove is not allowed to read ") + path + QStringLiteral(". ") + Words::filesAccessHint
                + QStringLiteral(", then try again."),
            true };
    case FoldContent::misplaced:
        return FoldNotice { folderSymbol, unavailable,
            QStringLiteral("This folder is now part of the Desktop, so it can't be shown as a portal."), false };
    case FoldContent::missing:
        return FoldNotice { folderSymbol, unavailable,
            path
                + QStringLiteral(
                    " is missing or its volume is not connected. Its files appear here again when it returns."),
            false };
    case FoldContent::unreadable:
        return FoldNotice { QStringLiteral("exclamationmark.triangle"), QStringLiteral("This Folder Cannot Be Read"),
            problem, false };
    // Named instead of covered by a default label, so a compiler that warns about unhandled
    // enumerators can point here when FoldContent gains a value.
    case FoldContent::browser:
    case FoldContent::empty:
        break;
    }
    return std::nullopt;
}

QString FoldNotice::emptyText(bool isPortal)
{
    return isPortal ? QStringLiteral("This folder is empty.")
                    : QStringLiteral("Drag files here to keep them in this fold.");
}
