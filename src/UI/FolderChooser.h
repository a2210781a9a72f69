#pragma once

#include <QFileDialog>
#include <QString>

// Choosing one folder to show as a portal: the toolkit's own dialog rather than the desktop's,
// so that its button reads "Show as Portal" and its message shows. Folders only, one at a time.
namespace FolderChooser
{

inline const QString acceptLabel = QStringLiteral("Show as Portal");
inline const QString message
    = QStringLiteral("Choose a folder to show on the desktop as a fold. The folder and its files stay where they are.");

// A new application-modal chooser, not yet shown, starting in `folder`.
QFileDialog* make(const QString& folder);

} // namespace FolderChooser
