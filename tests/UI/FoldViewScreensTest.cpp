/*
 * Takes pictures of fold panels as an X server shows them, in two stages. FoldViewScreensTest
 * starts a window manager on its own X session and runs this same test program again as a child,
 * filtered to the one FoldViewScreens test and marked by an environment variable. The child sets
 * up the folds, shows each view over a painted backdrop and saves a grab of it; the parent then
 * checks the exit code and that each picture exists.
 */
#include "Services/XSession.h"
#include "Support/XChildEnvironment.h"
#include "UI/FoldViewFixture.h"

#include "UI/DesktopLook.h"
#include "UI/FoldView/FoldHeader.h"

#include <QCoreApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <cerrno>

namespace
{

// Set by the parent for its child. In an ordinary run it is absent and the picture test skips
// itself.
const char* screensVariable = "BRIMCOVE_FOLD_VIEW_SCREENS";

QString screensFolder()
{
    // Taken from the program's own folder; parent and child are the same executable, so they agree
    // on it without passing a path.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/fold-view");
}

// A stand-in for the desktop behind a panel, so its translucency shows.
class Backdrop : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, QColor(64, 120, 170));
        gradient.setColorAt(1, QColor(200, 150, 90));
        painter.fillRect(rect(), gradient);
    }
};

// Runs in a child process on the private X server with a window manager: panels as a user sees them.
class FoldViewScreens : public FoldViewFixture
{
protected:
    // Shows the view of `foldId` over the backdrop and saves what the X server shows as `name`.
    void shoot(const QString& foldId, const QString& name, const std::function<void(FoldView&)>& prepare = {})
    {
        Backdrop backdrop;
        backdrop.resize(360, 320);
        view = std::make_unique<FoldView>(*model, foldId, state, actions, display, clock.scheduler(), &backdrop);
        // 300 x 260 at (30, 30) in a backdrop of 360 x 320 leaves a margin of 30 on all four
        // sides.
        view->setGeometry(30, 30, 300, 260);
        if (prepare)
            prepare(*view);
        backdrop.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&backdrop));
        // Exposure only means that the window has come up; the pause runs the event loop for 300
        // ms so that painting and short animations can finish before the grab.
        QTest::qWait(300);
        const QPixmap shot = backdrop.screen()->grabWindow(backdrop.winId());
        ASSERT_FALSE(shot.isNull());
        ASSERT_TRUE(shot.save(screensFolder() + QLatin1Char('/') + name + QStringLiteral(".png")));
        // Released while the backdrop still exists: the view is its child, and a parent widget
        // deletes its children when it goes.
        view.reset();
    }
};

} // namespace

TEST_F(FoldViewScreens, PlainTintedCollapsedAndPortalPanels)
{
    if (!qEnvironmentVariableIsSet(screensVariable))
        GTEST_SKIP() << "runs inside FoldViewScreensTest on its own X server";
    tree().build(QStringLiteral(R"(
        Desktop/Brimcove/Work/
        Desktop/Brimcove/Photos/a.png
        Desktop/Brimcove/Photos/b.png
        Desktop/Brimcove/Later/
        Shelf/kept.txt
        Gone/
    )"));
    // Registered before the model is made, so the Shelf portal is denied from its first reading.
    refuse(home() + QStringLiteral("/Shelf"), EACCES);
    makeModel();
    const Fold shelf = addPortal(QStringLiteral("Shelf"));
    const Fold gone = addPortal(QStringLiteral("Gone"));
    // The folder has to exist while the portal is added, as addPortal() expects success. Removing
    // it afterwards and refreshing is what turns the portal into a missing one.
    QDir(home() + QStringLiteral("/Gone")).removeRecursively();
    model->refresh();
    setLayout(QStringLiteral("Photos"), [](FoldLayout& layout) {
        layout.tint = FoldTint::blue;
        layout.sort = FoldSort::kind;
    });
    setLayout(QStringLiteral("Later"), [](FoldLayout& layout) {
        layout.collapsed = true;
        layout.tint = FoldTint::orange;
    });
    QDir().mkpath(screensFolder());

    shoot(QStringLiteral("Work"), QStringLiteral("plain-fold"));
    // Asked to take the keyboard, an empty fold's text takes it and shows the ring.
    shoot(QStringLiteral("Work"), QStringLiteral("plain-fold-focused"),
        [&](FoldView&) { model->setFocusRequest(QStringLiteral("Work")); });
    shoot(QStringLiteral("Photos"), QStringLiteral("tinted-fold"));
    // The panel shrinks to its header while collapsed.
    shoot(QStringLiteral("Later"), QStringLiteral("collapsed-fold"), [](FoldView& shown) { shown.resize(300, 40); });
    shoot(shelf.id(), QStringLiteral("portal-denied-notice"));
    shoot(gone.id(), QStringLiteral("portal-missing-refused-drop"),
        [&](FoldView& shown) { shown.drop({ url(desktop() + QStringLiteral("/a.txt")) }); });
    // On for a single picture; it is switched back below so that the dark ones show normal
    // contrast.
    display.setIncreaseContrast(true);
    shoot(QStringLiteral("Photos"), QStringLiteral("tinted-fold-increased-contrast"));
    display.setIncreaseContrast(false);
    // The desktop prefers dark: the program's own palette for it, as a user would get it.
    DesktopLook look;
    // Nothing in this test puts the light palette back, so the dark pictures have to come last.
    look.apply(ColorScheme::dark);
    shoot(shelf.id(), QStringLiteral("portal-denied-notice-dark"));
    shoot(QStringLiteral("Photos"), QStringLiteral("tinted-fold-dark"));
}

class FoldViewScreensTest : public XSession
{
};

TEST_F(FoldViewScreensTest, SavesThePanelsForReview)
{
    startWindowManager();
    // Pictures of an earlier run go first; otherwise the check at the end could be met by old
    // files.
    QDir(screensFolder()).removeRecursively();
    QProcess child;
    // Starts from the parent's environment and replaces only what must differ: the display of the
    // private server, the xcb platform in place of whatever the parent uses, and the marker that
    // lets the child's test run.
    auto environment = QProcessEnvironment::systemEnvironment();
    relaxStringChecks(environment);
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QString::fromLatin1(screensVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // Both output streams in one, so that the message for a failing exit code holds the child's
    // whole report.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The filter repeats the suite and test name from above and has to change with them. A filter
    // that matches nothing, or a skipped test, also exits with 0; only the check for the files
    // notices that.
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=FoldViewScreens.PlainTintedCollapsedAndPortalPanels") });
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    // The same nine names as in the shoot() calls; a picture added there needs its name here too.
    for (const char* name : { "plain-fold", "plain-fold-focused", "tinted-fold", "collapsed-fold",
             "portal-denied-notice", "portal-missing-refused-drop", "tinted-fold-increased-contrast",
             "portal-denied-notice-dark", "tinted-fold-dark" })
        EXPECT_TRUE(QFile::exists(screensFolder() + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png")))
            << name;
}
