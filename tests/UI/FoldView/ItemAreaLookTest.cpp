/*
 * Renders the item area over real pictures and files in its grid, list, blurred, dark and
 * unfocused looks and saves a screenshot of each. Pixel colours are checked for the focus ring and
 * the dark surface; the list and blurred shots are just saved. One test walks through the looks on
 * the same area, so each step starts from the palette, focus and look that the one before it left.
 */
#include "ItemAreaFixture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTest>

namespace
{

class ItemAreaLookTest : public ItemAreaFixture
{
protected:
    // Three pictures and three other files, with one name long enough to need eliding.
    QList<FoldItem> makeFolder()
    {
        QList<FoldItem> list;
        const QColor colours[] = { Qt::darkCyan, QColor(230, 120, 40), QColor(90, 60, 160) };
        for (int i = 0; i < 3; ++i) {
            // The middle picture is upright, 300 by 400, and the others are 400 by 300, so
            // thumbnails of both shapes get drawn.
            QImage picture(i == 1 ? 300 : 400, i == 1 ? 400 : 300, QImage::Format_RGB32);
            QPainter painter(&picture);
            QLinearGradient gradient(0, 0, picture.width(), picture.height());
            gradient.setColorAt(0, colours[i]);
            gradient.setColorAt(1, Qt::white);
            painter.fillRect(picture.rect(), gradient);
            // Painting ends before the image is saved, so the file holds all that was drawn.
            painter.end();
            const QString name = QStringLiteral("Photo %1.png").arg(i + 1);
            picture.save(dir.filePath(name));
            list.append({ QUrl::fromLocalFile(dir.filePath(name)), name, QStringLiteral("PNG image"), {} });
        }
        const QString names[] = { QStringLiteral("A very long report name that cannot fit in two lines of a cell.pdf"),
            QStringLiteral("notes.txt"), QStringLiteral("Projects") };
        for (const QString& name : names) {
            const QString path = dir.filePath(name);
            // Projects becomes a directory; the other two become empty files, created by opening
            // them for writing. The kind text is supplied here, not read from the disk.
            if (name == QStringLiteral("Projects"))
                QDir(dir.path()).mkdir(name);
            else
                QFile(path).open(QIODevice::WriteOnly);
            list.append({ QUrl::fromLocalFile(path), name,
                name == QStringLiteral("Projects") ? QStringLiteral("Folder") : QStringLiteral("Document"), {} });
        }
        return list;
    }

    void waitForThumbnails()
    {
        // The workers finish first, then the events they posted to this thread are handled. The
        // other way round, a late result could still be waiting.
        area->thumbnails().pool().waitForDone();
        QCoreApplication::processEvents();
    }

    // Shows the area in an active window and saves what it draws.
    QImage shoot(const QString& name)
    {
        // Without the wait, a shot could catch items whose thumbnails are still being made.
        waitForThumbnails();
        const QImage shot = area->grab().toImage();
        EXPECT_TRUE(shot.save(screenshot(name)));
        return shot;
    }
};

TEST_F(ItemAreaLookTest, GridAndListDrawSelectionThumbnailsAndTheFocusRing)
{
    const QList<FoldItem> list = makeFolder();
    area->setItems(list);
    area->setFoldName(QStringLiteral("Inbox"));
    area->show();
    area->activateWindow();
    // Keyboard focus needs an active window, and the ring is compared with the active colour
    // group.
    ASSERT_TRUE(QTest::qWaitForWindowActive(area.get()));
    area->setFocus();
    // Selects the upright picture, then adds the file with the long name, so the shot shows both a
    // selected thumbnail and a selected name that is elided.
    state.changeSelection([&](ItemSelection& s) {
        s.click(list[1].url, ItemSelection::Click::replace, state.visible());
        s.click(list[3].url, ItemSelection::Click::toggle, state.visible());
    });
    const QImage grid = shoot(QStringLiteral("item-area-grid"));
    // The focus ring in the highlight colour runs along the edge.
    EXPECT_EQ(QColor(grid.pixel(grid.width() / 2, 3)).rgb(),
        area->palette().color(QPalette::Active, QPalette::Highlight).rgb());

    area->setLook(FoldViewStyle::list, FoldIconSize::medium);
    shoot(QStringLiteral("item-area-list"));

    area->setLook(FoldViewStyle::icons, FoldIconSize::large);
    area->setBlurred(true);
    shoot(QStringLiteral("item-area-blurred"));

    // The colours follow the palette: a dark one draws light names on the dark surface.
    area->setBlurred(false);
    area->setLook(FoldViewStyle::icons, FoldIconSize::medium);
    QPalette dark = area->palette();
    dark.setColor(QPalette::Window, QColor(40, 40, 44));
    dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
    dark.setColor(QPalette::Highlight, QColor(50, 110, 210));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    area->setPalette(dark);
    const QImage darkShot = shoot(QStringLiteral("item-area-grid-dark"));
    // The dark window colour (40, 40, 44) has a lightness of (40 + 44) / 2 = 42, under the limit
    // of 60, while a light surface would be well above it.
    EXPECT_LT(QColor(darkShot.pixel(darkShot.width() - 30, darkShot.height() - 20)).lightness(), 60);
    // An empty palette drops the dark colours, so the highlight compared below is the default one
    // again.
    area->setPalette(QPalette());

    area->clearFocus();
    area->setLook(FoldViewStyle::icons, FoldIconSize::large);
    const QImage unfocused = shoot(QStringLiteral("item-area-unfocused"));
    // This is the same point on the top edge as in the first shot; without focus the highlight
    // colour must be gone from it.
    EXPECT_NE(QColor(unfocused.pixel(unfocused.width() / 2, 3)).rgb(),
        area->palette().color(QPalette::Active, QPalette::Highlight).rgb());
}

} // namespace
