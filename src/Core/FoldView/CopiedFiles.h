#pragma once

#include <QList>
#include <QMimeData>
#include <QUrl>

#include <memory>

// The clipboard's forms of copied files, in order: file URLs for applications that take them,
// the paths as text (one a line) for text fields and terminals, and the list file managers
// read to paste a copy.
std::unique_ptr<QMimeData> copiedFiles(const QList<QUrl>& urls);
