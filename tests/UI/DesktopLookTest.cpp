/*
 * Checks how a desktop colour scheme picks the application palette and how widgets already on
 * screen take up the change. The first test goes through the choice as a table. The second shows
 * three panels with dimmed labels, switches the scheme to dark and back, and compares the text
 * colours after an event loop pass each time. The application palette is shared by the whole
 * process, so the fixture puts it back afterwards.
 */
#include "UI/DesktopLook.h"
#include "UI/FoldViewFixture.h"

#include "UI/FoldView/FoldHeader.h"
#include "UI/FoldView/NoticeView.h"
#include "UI/FoldView/SearchBar.h"

#include <QApplication>
#include <QLabel>

#include <cerrno>

namespace
{

// A palette like the toolkit's own on X11: the same highlight for active and inactive windows.
QPalette plainLight()
{
    QPalette palette(QColor(239, 239, 239), QColor(239, 239, 239));
    palette.setColor(QPalette::Highlight, QColor(48, 140, 198));
    return palette;
}

// With no preference the platform's palette is kept, and so it is when it already has the wanted
// darkness. Only a mismatch, such as a dark scheme on a light platform, brings in the built-in
// palette.
TEST(DesktopLook, ThePaletteOfEachSchemeKeepsThePlatformsWhereItAlreadyFits)
{
    const QPalette light = plainLight();
    const QPalette dark = DesktopLook::dark();
    // The table means something only if the two platform palettes really fall on opposite sides,
    // so that is asserted first.
    ASSERT_FALSE(DesktopLook::isDark(light));
    ASSERT_TRUE(DesktopLook::isDark(dark));
    ASSERT_FALSE(DesktopLook::isDark(DesktopLook::light()));
    const struct {
        ColorScheme scheme;
        QPalette platform;
        QPalette expected;
    } cases[] = {
        { ColorScheme::noPreference, light, light },
        { ColorScheme::noPreference, dark, dark },
        { ColorScheme::dark, light, DesktopLook::dark() },
        { ColorScheme::dark, dark, dark },
        { ColorScheme::light, light, light },
        { ColorScheme::light, dark, DesktopLook::light() },
    };
    for (const auto& c : cases)
        EXPECT_TRUE(DesktopLook::paletteFor(c.scheme, c.platform) == c.expected) << int(c.scheme);
}

class DesktopLookFollowTest : public FoldViewFixture
{
protected:
    void TearDown() override
    {
        QApplication::setPalette(m_saved);
        FoldViewFixture::TearDown();
    }

    // Taken when the fixture is constructed, before the test body changes the palette.
    const QPalette m_saved = QGuiApplication::palette();
};

// The colour a label writes its text in, whatever its opacity.
QRgb textOf(const QLabel* label)
{
    // QColor::rgb() reports full opacity whatever the alpha, so a dimmed label compares equal to
    // the undimmed palette colour.
    return label->palette().color(QPalette::WindowText).rgb();
}

TEST_F(DesktopLookFollowTest, ShownPanelsFollowASchemeChangeLive)
{
    tree().build(QStringLiteral(R"(
        Desktop/Brimcove/Work/plan.txt
        Shelf/kept.txt
    )"));
    // The folder is refused before the model is made, so the portal's view has a notice to show
    // and with it a second kind of dimmed label.
    refuse(home() + QStringLiteral("/Shelf"), EACCES);
    makeModel();
    const Fold shelf = addPortal(QStringLiteral("Shelf"));
    // The light palette is in force before the views are made, and it is the one expected back
    // under noPreference at the end.
    QApplication::setPalette(plainLight());
    DesktopLook look;
    FoldView& work = makeView(QStringLiteral("Work"));
    FoldBrowseState deniedState;
    FoldView denied(*model, shelf.id(), deniedState, actions, display, clock.scheduler());
    denied.show();
    SearchBar bar(state, {}, {});
    bar.setCounts(1, 3);
    bar.show();
    QLabel* status = work.findChild<FoldHeader*>()->statusLabel();
    QLabel* notice = denied.findChild<NoticeView*>()->detail();
    QLabel* count = bar.count();
    const QList<QLabel*> dimmed { status, notice, count };
    const QRgb lightText = plainLight().color(QPalette::WindowText).rgb();
    const QRgb darkText = DesktopLook::dark().color(QPalette::WindowText).rgb();
    // Asserted first, since the check for dark would prove nothing if the labels had not started
    // out light.
    for (const QLabel* label : dimmed)
        ASSERT_EQ(textOf(label), lightText) << label->text().toStdString();

    // The dimmed texts are made again from the new scheme, not kept from the old one. Widgets
    // hear of a new palette on the next pass of the event loop.
    look.apply(ColorScheme::dark);
    QCoreApplication::processEvents();
    for (const QLabel* label : dimmed)
        EXPECT_EQ(textOf(label), darkText) << label->text().toStdString();
    look.apply(ColorScheme::noPreference);
    QCoreApplication::processEvents();
    for (const QLabel* label : dimmed)
        EXPECT_EQ(textOf(label), lightText) << label->text().toStdString();
}

} // namespace
