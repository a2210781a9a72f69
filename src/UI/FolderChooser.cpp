/*
 * Builds a folder dialog and fits an explanatory label above its contents. The dialog's grid is
 * emptied into a list and refilled one row lower, so its existing items are moved rather than
 * rebuilt.
 */
#include "UI/FolderChooser.h"

#include <QGridLayout>
#include <QLabel>

namespace FolderChooser
{

QFileDialog* make(const QString& folder)
{
    // There is no parent to delete the dialog, so that falls to the caller.
    auto* chooser = new QFileDialog(nullptr, QString(), folder);
    chooser->setOption(QFileDialog::DontUseNativeDialog);
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setOption(QFileDialog::ShowDirsOnly);
    chooser->setAcceptMode(QFileDialog::AcceptOpen);
    chooser->setLabelText(QFileDialog::Accept, acceptLabel);
    chooser->setWindowModality(Qt::ApplicationModal);
    chooser->setWindowTitle(QStringLiteral("Brimcove"));
    // The toolkit's dialog lays itself out on a grid: its rows move down one for the message.
    if (auto* grid = qobject_cast<QGridLayout*>(chooser->layout())) {
        struct Placed {
            QLayoutItem* item;
            int row, column, rows, columns;
        };
        QList<Placed> placed;
        while (grid->count() > 0) {
            Placed entry { nullptr, 0, 0, 1, 1 };
            // The position is read before the item is taken, while index 0 still refers to it.
            grid->getItemPosition(0, &entry.row, &entry.column, &entry.rows, &entry.columns);
            entry.item = grid->takeAt(0);
            placed.append(entry);
        }
        // A grid keeps its column count when emptied, so the label still spans the full width.
        const int columns = grid->columnCount();
        auto* text = new QLabel(chooser);
        text->setTextFormat(Qt::PlainText);
        text->setText(message);
        text->setWordWrap(true);
        grid->addWidget(text, 0, 0, 1, columns);
        for (const Placed& entry : placed)
            grid->addItem(entry.item, entry.row + 1, entry.column, entry.rows, entry.columns);
    }
    return chooser;
}

} // namespace FolderChooser
