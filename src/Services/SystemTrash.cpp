/*
 * Hands one item to GIO's trash and turns a failure into a sentence with an error number.
 */
#include "Services/SystemTrash.h"

#include "Base/FileOps.h"
#include "Base/FileUrls.h"
#include "Base/Quoted.h"

#include <gio/gio.h>

namespace SystemTrash
{

std::expected<void, PlatformError> moveToTrash(const QUrl& item)
{
    // Left without its full stop, as GIO's message may follow.
    QString text = quoted(FileUrls::lastComponent(item)) + QStringLiteral(" could not be moved to the Trash");
    const QByteArray path = FileOps::encodedPath(item);
    if (path.isEmpty())
        return std::unexpected(PlatformError { 0, text + QLatin1Char('.') });
    GFile* file = g_file_new_for_path(path.constData());
    GError* error = nullptr;
    const bool trashed = g_file_trash(file, nullptr, &error);
    g_object_unref(file);
    if (trashed)
        return {};
    // Zero means no matching errno; only GIO's "not found" is translated.
    int code = 0;
    if (error) {
        if (error->domain == G_IO_ERROR && error->code == G_IO_ERROR_NOT_FOUND)
            code = ENOENT;
        if (error->message && *error->message)
            text += QStringLiteral(": ") + QString::fromUtf8(error->message);
        g_error_free(error);
    }
    // GIO's message may already end in a full stop, so one is added just when missing.
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return std::unexpected(PlatformError { code, text });
}

} // namespace SystemTrash
