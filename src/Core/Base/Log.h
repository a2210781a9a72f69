#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>

// The two categories of the application's one logger. Errors go out at critical level,
// which is Qt's error level; never pass a secret to either.
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcUpdate)

// Outside text (a name, a path, a message that holds one) as UTF-8 for a log line: control
// characters, line and paragraph separators and bidirectional controls are written as escapes
// ("\n", "\x1b", "\u202e"), so a name can neither end the line nor forge or hide another.
QByteArray logText(const QString& text);
