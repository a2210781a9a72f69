#include "Base/Log.h"

Q_LOGGING_CATEGORY(lcApp, "global.vantro.brimcove.app")
Q_LOGGING_CATEGORY(lcUpdate, "global.vantro.brimcove.update")
