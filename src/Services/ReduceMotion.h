#pragma once

// The desktop's Reduce Motion preference, read from the desktop portal's settings (animations
// switched off); false when there is no portal or it does not answer in time. One reader for
// the panels and the fold view.
bool readReduceMotion();
