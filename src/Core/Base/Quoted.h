#pragma once

#include <QString>

// A name as messages show it: between curly double quotes, with nothing added.
inline QString quoted(const QString& name)
{
    return QStringLiteral("“") + name + QStringLiteral("”");
}
