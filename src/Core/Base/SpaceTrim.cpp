#include "Base/SpaceTrim.h"

namespace
{

bool isSpaceOrTab(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

} // namespace

QString trimmedOfSpacesAndTabs(const QString& text)
{
    // Every space separator lies in the Basic Multilingual Plane, so UTF-16 units suffice.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceOrTab(text[begin]))
        ++begin;
    while (end > begin && isSpaceOrTab(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}
