#pragma once

#include <QString>

// The title of a button, menu or action that shows `title` as it is: the toolkit takes a single
// "&" for the mark of a keyboard mnemonic, and names and outside texts may hold one.
inline QString literalTitle(QString title)
{
    return title.replace(u'&', QStringLiteral("&&"));
}
