/*
 * Passes files on to the desktop through Qt's URL opener and the clipboard.
 */
#include "UI/FoldView/DesktopHandoff.h"

#include "FoldView/CopiedFiles.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

namespace DesktopHandoff
{

bool open(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

void copy(const QList<QUrl>& urls)
{
    // release() because the clipboard takes ownership of the data.
    QGuiApplication::clipboard()->setMimeData(copiedFiles(urls).release());
}

} // namespace DesktopHandoff
