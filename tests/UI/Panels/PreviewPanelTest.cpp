#include "UI/Panels/PreviewPanel.h"
#include "Support/FakeWindowSystem.h"
#include "Support/TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
// Three items of the kinds the preview draws, in a temporary folder.
struct Items {
    QTemporaryDir dir;
    QList<QUrl> urls;

    Items()
    {
        QImage picture(640, 400, QImage::Format_RGB32);
        picture.fill(QColor(0xe7, 0x6f, 0x51));
        QPainter(&picture).fillRect(160, 100, 320, 200, QColor(0x26, 0x46, 0x53));
        picture.save(dir.filePath(QStringLiteral("Sunset.png")));
        QFile text(dir.filePath(QStringLiteral("Notes.txt")));
        EXPECT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("Shopping\n- bread <b>not bold</b>\n- milk\n");
        text.close();
        QFile other(dir.filePath(QStringLiteral("Archive.bin")));
        EXPECT_TRUE(other.open(QIODevice::WriteOnly));
        other.write(QByteArray(2048, '\0'));
        other.close();
        for (const char* name : { "Sunset.png", "Notes.txt", "Archive.bin" })
            urls << QUrl::fromLocalFile(dir.filePath(QLatin1String(name)));
    }
};

// The page the preview shows: 0 the picture, 1 the text, 2 the card.
int page(const PreviewPanel& preview)
{
    return preview.findChild<QStackedWidget*>()->currentIndex();
}
constexpr int picturePage = 0;
constexpr int cardPage = 2;

void save(QWidget& widget, const QString& name)
{
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(BRIMCOVE_SCREENSHOTS)));
    EXPECT_TRUE(widget.grab().save(QStringLiteral(BRIMCOVE_SCREENSHOTS "/") + name));
}
} // namespace

TEST(PreviewPanel, ShowsTheSteeringPanelsItemsAndHandsControlOver)
{
    FakeWindowSystem ws;
    Items items;
    bool handled = false;
    int begins = 0;
    int ends = 0;
    int owner = 0;
    auto* preview = new PreviewPanel(ws.windows());
    const PreviewPort port = preview->port();
    preview->setSource(PreviewSource {
        &owner,
        [&] { return items.urls.size(); },
        [&](qsizetype i) { return i >= 0 && i < items.urls.size() ? std::optional(items.urls[i]) : std::nullopt; },
        [&](PreviewKey) { return handled; },
    });
    preview->makeKeyAndOrderFront(PreviewController { &owner, [&] { ++begins; }, [&] { ++ends; } });
    // The picture is drawn off the main thread; the card shows meanwhile.
    EXPECT_EQ(page(*preview), cardPage);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(preview->currentItem(), items.urls[0]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page(*preview) == picturePage; }, 10000));
    save(*preview, QStringLiteral("preview-image.png"));

    // Keys go to the steering panel first; what it leaves, the preview steps through itself.
    handled = true;
    QTest::keyClick(preview, Qt::Key_Right);
    EXPECT_EQ(preview->currentPreviewItemIndex(), 0);
    handled = false;
    QTest::keyClick(preview, Qt::Key_Right);
    EXPECT_EQ(preview->currentItem(), items.urls[1]);
    save(*preview, QStringLiteral("preview-text.png"));
    QTest::keyClick(preview, Qt::Key_Down);
    EXPECT_EQ(preview->currentItem(), items.urls[2]);
    save(*preview, QStringLiteral("preview-card.png"));

    // Showing it again for the same panel keeps control; ordering it out ends it once.
    preview->makeKeyAndOrderFront(PreviewController { &owner, [&] { ++begins; }, [&] { ++ends; } });
    EXPECT_EQ(begins, 1);
    preview->setLevel(5);
    EXPECT_EQ(ws.record->levels.value(preview->windowHandle()), 5);
    preview->orderOut();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(preview->isVisible());
    preview->clearSource(&owner);
    EXPECT_EQ(preview->currentItem(), std::nullopt);
    // Once its owner has deleted it, what the panels ask of it does nothing.
    EXPECT_TRUE(port.exists());
    delete preview;
    EXPECT_FALSE(port.exists());
    EXPECT_FALSE(port.isVisible());
    port.makeKeyAndOrderFront(PreviewController { &owner, [&] { ++begins; }, [&] { ++ends; } });
    port.orderOut();
    EXPECT_EQ(begins, 1);
}

TEST(PreviewPanel, PicturesTooLargeOrUnderNamesThatAreNotUtf8)
{
    FakeWindowSystem ws;
    QTemporaryDir dir;
    // A picture far over the pixel cap: its header alone says so.
    QFile huge(dir.filePath(QStringLiteral("Poster.png")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write(pngHeader(30'000, 30'000));
    huge.close();
    // A picture whose name is not UTF-8, found by its bytes.
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        picture.save(&buffer, "PNG");
    }
    const ByteNamedFile latin1(dir.path(), "Caf\xe9.png", png);
    ASSERT_TRUE(latin1.written());
    const QList<QUrl> urls { QUrl::fromLocalFile(huge.fileName()), latin1.url() };
    int owner = 0;
    auto* preview = new PreviewPanel(ws.windows());
    preview->setSource(PreviewSource {
        &owner,
        [&] { return urls.size(); },
        [&](qsizetype i) { return i >= 0 && i < urls.size() ? std::optional(urls[i]) : std::nullopt; },
        [](PreviewKey) { return false; },
    });
    preview->makeKeyAndOrderFront(PreviewController { &owner, {}, {} });
    // Refused, it stays a card with the file's icon and name.
    preview->pictures().pool().waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(page(*preview), cardPage);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Poster.png"));
    save(*preview, QStringLiteral("preview-refused.png"));

    preview->setCurrentPreviewItemIndex(1);
    EXPECT_EQ(preview->windowTitle(), QString::fromUtf8("Caf\uFFFD.png"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return page(*preview) == picturePage; }, 10000));
    preview->orderOut();
    preview->clearSource(&owner);
    delete preview;
}
