#pragma once

#include "Base/FileDescriptor.h"
#include "Base/PlatformError.h"

#include <QUrl>

#include <expected>
#include <functional>

// Opens a folder for listing and hands it over open, so that the listing reads this very folder
// without opening it again. The error number tells a folder the user may not read (EACCES,
// EPERM) from one that is gone or no folder. Tests inject refusals through it, since
// permissions cannot be taken away from a test that runs as root.
using FolderProbe = std::function<std::expected<FileDescriptor, PlatformError>(const QUrl& folder)>;

namespace FolderProbes
{

// Opens the folder as a directory. The error names the folder.
std::expected<FileDescriptor, PlatformError> open(const QUrl& folder);

} // namespace FolderProbes
