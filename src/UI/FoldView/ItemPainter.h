#pragma once

#include "FoldView/ItemLook.h"
#include "Folds/FoldViewOptions.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

// Draws one cell of the grid or one row of the list of a fold's item area.
namespace ItemPainter
{

struct Look {
    FoldViewStyle style = FoldViewStyle::icons;
    int side = 48; // of the picture, in points
    ItemLook::Blur blur;
    QPalette palette;
    QFont font; // the callout font of names and kinds
};

struct Item {
    QString name;
    QString kind;
    QPixmap icon; // shown until a thumbnail arrives
    QImage thumbnail;
    ItemLook::Colors colors;
    bool renaming = false; // the rename field covers the name, and the list shows no kind
};

// The smaller font names and kinds are set in.
QFont calloutFont(const QFont& base);
QColor fillColor(const QPalette& palette, ItemLook::Fill fill);
QColor textColor(const QPalette& palette, ItemLook::Text text);
// The height of every cell or row for a look, measured from its font.
double itemHeight(FoldViewStyle style, int side, const QFont& font);
// A name broken into at most `maxLines` lines of `width`, the last one elided at its tail.
QStringList nameLines(const QString& name, const QFont& font, double width, int maxLines);
// Where the name sits in an item's box; the rename field goes there.
QRectF nameRect(const QRectF& box, const Look& look);

void paint(QPainter& painter, const QRectF& box, const Item& item, const Look& look);

} // namespace ItemPainter
