/*
 * Packs one list of URLs into a single clipboard object in several formats, the text forms in one
 * pass.
 */
#include "FoldView/CopiedFiles.h"

#include <QStringList>

std::unique_ptr<QMimeData> copiedFiles(const QList<QUrl>& urls)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    QStringList paths;
    QByteArray copied("copy");
    for (const QUrl& url : urls) {
        paths << url.toLocalFile();
        // One URL a line after the verb, with no newline at the end.
        copied += '\n' + url.toEncoded();
    }
    data->setText(paths.join(u'\n'));
    data->setData(QStringLiteral("x-special/gnome-copied-files"), copied);
    return data;
}
