/*
 * Turns strict string checks off in a child's ASAN_OPTIONS, keeping its other options and adding
 * no variable where there is none.
 */
#include "Support/XChildEnvironment.h"

void relaxStringChecks(QProcessEnvironment& environment)
{
    QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
    sanitizer.replace(QStringLiteral("strict_string_checks=1"), QStringLiteral("strict_string_checks=0"));
    if (!sanitizer.isEmpty())
        environment.insert(QStringLiteral("ASAN_OPTIONS"), sanitizer);
}
