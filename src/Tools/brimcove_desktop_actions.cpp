// Prints the actions of Brimcove's Desktop Entry, the program standing as @EXEC@, for the install
// step to fill in: the entry offers the ready-made shortcuts from the same table as the program.
#include "Actions/ShortcutCatalogue.h"

#include <cstdio>

int main()
{
    const QByteArray actions = BrimcoveShortcuts::desktopEntryActions(QStringLiteral("@EXEC@")).toUtf8();
    return std::fwrite(actions.constData(), 1, size_t(actions.size()), stdout) == size_t(actions.size()) ? 0 : 1;
}
