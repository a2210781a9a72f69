#pragma once

#include <QLoggingCategory>

// The two categories of the application's one logger. Errors go out at critical level,
// which is Qt's error level; never pass a secret to either.
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcUpdate)
