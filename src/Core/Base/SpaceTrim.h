#pragma once

#include <QString>

// Text trimmed at both ends of the Unicode space separators and the tab; line breaks stay.
QString trimmedOfSpacesAndTabs(const QString& text);
