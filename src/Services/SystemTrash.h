#pragma once

#include "Base/PlatformError.h"

#include <QUrl>

#include <expected>

// The desktop's own trash, through GIO: items go to the user's trash or the trash at the top of
// their volume, their ".trashinfo" lines escaped as the trash convention asks (names holding
// "%" or line breaks read back), and a link is trashed as itself, dangling or not.
namespace SystemTrash
{

// Moves one item to the trash; fails with a full sentence naming it.
std::expected<void, PlatformError> moveToTrash(const QUrl& item);

} // namespace SystemTrash
