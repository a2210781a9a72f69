#pragma once

#include "Update/BundleInfo.h"

// The identity of the running program, read once: its bundle's "Contents/Info.json" when it runs
// from a bundle (values that cannot be read are absent), else this build's own version and build
// number, which an installed bundle would declare.
const BundleInfo& runningBundleInfo();
