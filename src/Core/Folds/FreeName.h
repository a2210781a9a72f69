#pragma once

#include <QSet>
#include <QString>
#include <QUrl>

// The free-name search of folds and moved items: the name itself, then " 2", " 3", ... (before the
// extension when the name may be split), skipping names taken on disk and names whose
// clash form is already reserved. The answer's clash form is added to `reserved`.
QUrl freeName(const QUrl& folder, const QString& name, bool splitExtension, QSet<QString>& reserved);

// The same, with the names the folder held when it was listed standing in for a look-up of
// each candidate on disk.
QUrl freeName(const QUrl& folder, const QString& name, bool splitExtension, QSet<QString>& reserved,
    const QSet<QString>& present);
