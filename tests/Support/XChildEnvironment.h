#pragma once

#include <QProcessEnvironment>

// The X keyboard library strndup()s counted, unterminated names, which strict string checks take
// for an overflow before a child's own code runs: children that open an X connection run without them.
void relaxStringChecks(QProcessEnvironment& environment);
