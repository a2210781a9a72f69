#pragma once

#include <QString>

// Why an action, the fold query or the focus filter failed; the caller shows the message as it is.
enum class BrimcoveIntentError {
    notReady, // the application model was not published in time
    noFolds,
    foldsHidden,
    foldGone,
};

QString intentErrorMessage(BrimcoveIntentError error);
