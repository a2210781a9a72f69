#pragma once

#include "Base/PlatformError.h"

#include <QUrl>

#include <expected>
#include <functional>

// Whether a folder can be opened for listing: the error number tells a folder the user may not
// read (EACCES, EPERM) from one that is gone or no folder. Tests inject refusals through it,
// since permissions cannot be taken away from a test that runs as root.
using FolderProbe = std::function<std::expected<void, PlatformError>(const QUrl& folder)>;

namespace FolderProbes
{

// Opens the folder as a directory and closes it at once. The error names the folder.
std::expected<void, PlatformError> open(const QUrl& folder);

} // namespace FolderProbes
