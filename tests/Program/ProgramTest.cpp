#include "Base/PreferencesDomain.h"
#include "Services/FakeBusService.h"
#include "Services/FakePortalSettings.h"
#include "Services/XSession.h"
#include "Support/TestFiles.h"
#include "Support/XChildEnvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr uint32_t returnKey = 0xff0d;
constexpr uint32_t downKey = 0xff54;
constexpr uint32_t escapeKey = 0xff1b;
constexpr uint32_t tabKey = 0xff09;
constexpr uint32_t spaceKey = 0x20;
constexpr uint32_t shiftL = 0xffe1;
constexpr uint32_t controlL = 0xffe3;
constexpr uint32_t superL = 0xffeb;
constexpr uint16_t xControlSuper = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_4;
constexpr uint32_t allDesktops = 0xffffffff;

#if defined(__SANITIZE_ADDRESS__)
constexpr std::chrono::milliseconds lowerDeadline { 3000 }; // the sanitizer slows every pass of the loop
#else
constexpr std::chrono::milliseconds lowerDeadline { 500 };
#endif

// The desktop's colour scheme, told by a settings portal on the program's bus.
class SchemePortal
{
public:
    static constexpr uint dark = 1;
    static constexpr uint light = 2;

    SchemePortal(const QString& busAddress, uint scheme)
        : m_service(QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("program-test-portal"), busAddress)
    {
        m_settings.setValue(appearance, colorScheme, scheme);
    }
    bool serve() { return m_service.serve(m_settings); }
    // The desktop switches to `scheme` while the program runs.
    void change(uint scheme) { m_settings.change(m_service.connection(), appearance, colorScheme, scheme); }

private:
    static inline const QString appearance = QStringLiteral("org.freedesktop.appearance");
    static inline const QString colorScheme = QStringLiteral("color-scheme");
    FakePortalSettings m_settings;
    FakeBusService m_service;
};

// The real program in a home, X server and session bus of its own.
class ProgramTest : public XSession
{
protected:
    void SetUp() override
    {
        XSession::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_home.isValid());
        for (const char* folder : { "/Desktop", "/.config", "/.local/share", "/.cache", "/run" })
            ASSERT_TRUE(QDir().mkpath(home() + folder));
        QFile::setPermissions(home() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // Whatever the bus starts runs in the test's home and display; it finds the bus it was
        // started by without being told the address.
        QProcessEnvironment busEnvironment = environment();
        busEnvironment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        m_bus.setProcessEnvironment(busEnvironment);
        m_bus.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1") });
        ASSERT_TRUE(m_bus.waitForStarted()) << "dbus-daemon did not start";
        ASSERT_TRUE(runUntil([&] {
            m_bus.waitForReadyRead(50);
            return m_bus.canReadLine();
        })) << "dbus-daemon gave no address";
        m_busAddress = QString::fromUtf8(m_bus.readLine().trimmed());
        m_busName = QStringLiteral("program-test-%1").arg(reinterpret_cast<quintptr>(this));
    }

    void TearDown() override
    {
        if (m_tray.state() != QProcess::NotRunning) {
            m_tray.kill();
            m_tray.waitForFinished();
        }
        for (auto& process : m_programs) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
        }
        QDBusConnection::disconnectFromBus(m_busName);
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.terminate();
            m_bus.waitForFinished();
        }
        XSession::TearDown();
    }

    QString home() const { return m_home.path(); }
    const QString& busAddress() const { return m_busAddress; }

    // `extra` is added to the environment, after the test's isolation.
    QProcess& startProgram(const QStringList& arguments = {}, const QProcessEnvironment& extra = {})
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = this->environment();
        environment.insert(extra);
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->start(QStringLiteral(BRIMCOVE_BINARY), arguments);
        m_programs.push_back(std::move(process));
        return *m_programs.back();
    }

    // The program's environment: its own home, bus, display and platform.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        relaxStringChecks(environment);
        environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        environment.remove(QStringLiteral("XDG_CONFIG_DIRS"));
        environment.insert(QStringLiteral("HOME"), home());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home() + "/.config");
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home() + "/.local/share");
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home() + "/.cache");
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home() + "/run");
        environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display()));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return environment;
    }

    bool ownsBusName()
    {
        QDBusConnection bus = QDBusConnection::connectToBus(m_busAddress, m_busName);
        return bus.isConnected() && bus.interface()->isServiceRegistered(QStringLiteral("global.vantro.brimcove"));
    }

    // The process that owns Brimcove's bus name, 0 when none does.
    qint64 busNameOwner()
    {
        QDBusConnection bus = QDBusConnection::connectToBus(m_busAddress, m_busName);
        const QDBusReply<uint> pid = bus.interface()->servicePid(QStringLiteral("global.vantro.brimcove"));
        return pid.isValid() ? pid.value() : 0;
    }

    // Runs `program` with `arguments` in the test's environment (less `without`) and waits for it.
    struct Finished {
        int status = -1;
        QByteArray output;
        QByteArray errors;
    };
    Finished runTool(const QString& program, const QStringList& arguments, const QStringList& without = {},
        const QProcessEnvironment& extra = {})
    {
        QProcess tool;
        QProcessEnvironment environment = this->environment();
        for (const QString& name : without)
            environment.remove(name);
        environment.insert(extra);
        tool.setProcessEnvironment(environment);
        tool.start(program, arguments);
        if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit)
            return {};
        return { tool.exitCode(), tool.readAllStandardOutput(), tool.readAllStandardError() };
    }

    // A preferences domain of the program's, read afresh.
    std::unique_ptr<PreferencesDomain> domain(const QString& name) const
    {
        return std::make_unique<PreferencesDomain>(home() + "/.config/brimcove/" + name + ".json");
    }

    // The shown top-level windows of process `pid` (there is no window manager to reparent them).
    QList<xcb_window_t> windowsOf(qint64 pid)
    {
        QList<xcb_window_t> found;
        xcb_connection_t* c = client().get();
        auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, client().root()), nullptr);
        if (!tree)
            return found;
        const xcb_window_t* windows = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            if (!client().isViewable(windows[i]))
                continue;
            auto* owner = xcb_get_property_reply(
                c, xcb_get_property(c, 0, windows[i], client().atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1), nullptr);
            if (owner && xcb_get_property_value_length(owner) == 4
                && *static_cast<const uint32_t*>(xcb_get_property_value(owner)) == pid)
                found.append(windows[i]);
            std::free(owner);
        }
        std::free(tree);
        return found;
    }

    // Presses Control-Super-H, the default hot key that hides the icons, until the icons read
    // hidden: a press before the program holds the key reaches nobody. (Probing with a grab of
    // our own could take the key from the program just as it registers.)
    void hideIconsByHotKey(QProcess& program) { hideIconsByHotKey(program, client()); }
    void hideIconsByHotKey(QProcess& program, XClient& x)
    {
        ASSERT_TRUE(runUntil([&] {
            for (const uint32_t key : { controlL, superL, uint32_t('h') })
                x.key(key, true);
            for (const uint32_t key : { uint32_t('h'), superL, controlL })
                x.key(key, false);
            return runUntil([&] { return iconsRead(true); }, std::chrono::seconds(1));
        })) << program.readAllStandardError().toStdString();
    }

    std::vector<uint32_t> values(xcb_window_t window, const char* name) { return client().values(window, name); }
    bool hasState(xcb_window_t window, const char* state) { return client().hasState(window, state); }

    QString nameOf(xcb_window_t window)
    {
        xcb_connection_t* c = client().get();
        auto* reply = xcb_get_property_reply(c,
            xcb_get_property(c, 0, window, client().atom("_NET_WM_NAME"), client().atom("UTF8_STRING"), 0, 256),
            nullptr);
        QString name;
        if (reply)
            name = QString::fromUtf8(
                static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
        std::free(reply);
        return name;
    }

    // The windows of process `pid` that the window manager manages and shows, by their names.
    QMap<QString, xcb_window_t> managedWindowsOf(qint64 pid)
    {
        QMap<QString, xcb_window_t> found;
        for (const uint32_t window : values(client().root(), "_NET_CLIENT_LIST")) {
            const std::vector<uint32_t> owner = values(window, "_NET_WM_PID");
            if (owner.size() == 1 && owner.front() == pid && client().isViewable(window))
                found.insert(nameOf(window), window);
        }
        return found;
    }

    xcb_window_t activeWindow()
    {
        const std::vector<uint32_t> active = values(client().root(), "_NET_ACTIVE_WINDOW");
        return active.empty() ? xcb_window_t { XCB_NONE } : active.front();
    }

    // Control-Super and a key, pressed once; held for `hold` as a hand would.
    void chord(uint32_t keysym, std::chrono::milliseconds hold = {})
    {
        for (const uint32_t key : { controlL, superL, keysym })
            client().key(key, true);
        client().sync();
        runFor(hold);
        for (const uint32_t key : { keysym, superL, controlL })
            client().key(key, false);
        client().sync();
    }

    // Three folds (Inbox, Notes, Work) shown by the program, under another program's window.
    QProcess& startWithFoldsUnderAnotherWindow()
    {
        startWindowManager();
        const QStringList names { QStringLiteral("Inbox"), QStringLiteral("Notes"), QStringLiteral("Work") };
        for (const QString& name : names)
            makeFold(name, { name.toLower() + QStringLiteral(".txt") });
        QProcess& program = startProgram();
        EXPECT_TRUE(program.waitForStarted());
        EXPECT_TRUE(runUntil([&] {
            m_panels = managedWindowsOf(program.processId());
            return m_panels.keys() == names;
        })) << program.readAllStandardError().toStdString();
        m_other = client().window(10, 10, 800, 600, "_NET_WM_WINDOW_TYPE_NORMAL", 0);
        return program;
    }

    // A click where raised panels do not cover the other window gives it the keyboard.
    void clickOther()
    {
        const QRect frame = client().frame(m_other);
        client().click(frame.right() - 40, frame.bottom() - 40, 1);
        ASSERT_TRUE(runUntil([&] { return activeWindow() == m_other && allIn("_NET_WM_STATE_BELOW"); }))
            << "the other program did not take the keyboard";
    }

    bool allIn(const char* state)
    {
        return std::ranges::all_of(m_panels, [&](xcb_window_t panel) { return hasState(panel, state); });
    }

    // Every panel rises and one of `holders` takes the keyboard, and so it stays once whatever
    // the program had queued has run.
    void expectRaisedWithTheKeyboardIn(const QList<xcb_window_t>& holders, QProcess& program)
    {
        ASSERT_TRUE(runUntil([&] { return allIn("_NET_WM_STATE_ABOVE") && holders.contains(activeWindow()); }))
            << "the folds did not rise with the keyboard in the panel" << describe()
            << program.readAllStandardError().toStdString();
        ASSERT_TRUE(settled());
        EXPECT_TRUE(allIn("_NET_WM_STATE_ABOVE"))
            << "the folds went back down" << program.readAllStandardError().toStdString();
        EXPECT_TRUE(holders.contains(activeWindow())) << "the keyboard left the panel";
    }

    // Which panel is where and which window has the keyboard, for a failure's message.
    std::string describe()
    {
        std::string text = "; active " + std::to_string(activeWindow());
        for (auto it = m_panels.cbegin(); it != m_panels.cend(); ++it)
            text += "; " + it.key().toStdString() + " " + std::to_string(it.value())
                + (hasState(it.value(), "_NET_WM_STATE_ABOVE") ? " above" : "")
                + (hasState(it.value(), "_NET_WM_STATE_BELOW") ? " below" : "");
        return text + "\n";
    }

    // A round trip through the program's main loop: whatever it had queued before has run.
    bool settled()
    {
        // The bus library answers a look at the program's object on its main thread, and the look
        // changes nothing.
        QDBusConnection bus = QDBusConnection::connectToBus(m_busAddress, m_busName);
        const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(QStringLiteral("global.vantro.brimcove"),
            QStringLiteral("/global/vantro/brimcove"), QStringLiteral("org.freedesktop.DBus.Introspectable"),
            QStringLiteral("Introspect")));
        return reply.type() == QDBusMessage::ReplyMessage;
    }

    // The panel of the fold renamed to `name`, once the panel `replaced` has gone (which it does
    // when the new one has the keyboard); the panels known are read again. The old panel is
    // looked for by its window, not its name: one read while it goes may find it nameless.
    xcb_window_t replacement(QProcess& program, const QString& name, xcb_window_t replaced)
    {
        xcb_window_t found = XCB_NONE;
        EXPECT_TRUE(runUntil([&] {
            m_panels = managedWindowsOf(program.processId());
            found = m_panels.value(name, XCB_NONE);
            return found != XCB_NONE && !m_panels.values().contains(replaced);
        })) << describe()
            << program.readAllStandardError().toStdString();
        return found;
    }

    // In the rename field that has the keyboard: everything selected, `name` typed (lower-case
    // letters), Return.
    void replaceName(const QString& name)
    {
        client().key(controlL, true);
        client().key('a', true);
        client().key('a', false);
        client().key(controlL, false);
        for (const QChar letter : name) {
            client().key(letter.unicode(), true);
            client().key(letter.unicode(), false);
        }
        client().key(returnKey, true);
        client().key(returnKey, false);
    }

    QMap<QString, xcb_window_t> m_panels;
    xcb_window_t m_other = XCB_NONE;

    // A system tray along the top right of the screen, as a desktop panel gives one; returns once
    // it has taken the tray selection, so that a program started next finds it.
    void startTray()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display()));
        m_tray.setProcessEnvironment(environment);
        m_tray.start(QStringLiteral("trayer"),
            { QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"), QStringLiteral("right"),
                QStringLiteral("--widthtype"), QStringLiteral("request"), QStringLiteral("--height"),
                QStringLiteral("24"), QStringLiteral("--SetDockType"), QStringLiteral("true") });
        ASSERT_TRUE(m_tray.waitForStarted()) << "trayer did not start";
        xcb_connection_t* c = client().get();
        const xcb_atom_t selection = client().atom("_NET_SYSTEM_TRAY_S0");
        ASSERT_TRUE(runUntil([&] {
            auto* owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
            const bool owned = owner && owner->owner != XCB_NONE;
            std::free(owner);
            return owned;
        })) << "the tray never took its selection";
    }

    // The status icon of process `pid`: a small window of its that the tray holds.
    std::optional<QRect> trayIconOf(qint64 pid)
    {
        std::optional<QRect> found;
        xcb_connection_t* c = client().get();
        const std::function<void(xcb_window_t)> search = [&](xcb_window_t parent) {
            auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr);
            if (!tree)
                return;
            const xcb_window_t* children = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
                const xcb_window_t child = children[i];
                const std::vector<uint32_t> owner = values(child, "_NET_WM_PID");
                const QRect frame = client().frame(child);
                if (parent != client().root() && owner.size() == 1 && owner.front() == pid && client().isViewable(child)
                    && frame.width() <= 64 && frame.height() <= 64)
                    found = frame;
                else
                    search(child);
            }
            std::free(tree);
        };
        search(client().root());
        return found;
    }

    // The tray panel of process `pid` while it shows: a popup 340 wide that no window manager
    // handles (a fold panel is as wide, and straight on the root until the manager takes it).
    std::optional<QRect> panelOf(qint64 pid)
    {
        xcb_connection_t* c = client().get();
        for (const xcb_window_t window : windowsOf(pid)) {
            auto* attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
            const bool popup = attributes && attributes->override_redirect;
            std::free(attributes);
            if (const QRect frame = client().frame(window); popup && frame.width() == 340)
                return frame;
        }
        return std::nullopt;
    }

    // A click by xdotool, as a user's click reaches the server.
    void clickWithXdotool(const QPoint& at)
    {
        QProcess xdotool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display()));
        xdotool.setProcessEnvironment(environment);
        xdotool.start(QStringLiteral("xdotool"),
            { QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                QStringLiteral("1") });
        ASSERT_TRUE(xdotool.waitForFinished(10000) && xdotool.exitCode() == 0)
            << xdotool.readAllStandardError().toStdString();
    }

    // Opens the program's panel from its tray icon; returns the icon's frame. The icon shows
    // from the start-up on, so a click on it is answered once the start-up is done; only a click
    // that got lost is repeated, long after, as a second one in time would close the panel again.
    QRect openPanelFromTray(QProcess& program)
    {
        std::optional<QRect> icon;
        EXPECT_TRUE(runUntil([&] { return (icon = trayIconOf(program.processId())).has_value(); }))
            << "no status icon in the tray " << program.readAllStandardError().toStdString();
        if (!icon)
            return {};
        bool opened = false;
        for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
            clickWithXdotool(icon->center());
            opened = runUntil([&] { return panelOf(program.processId()).has_value(); }, std::chrono::seconds(8));
        }
        EXPECT_TRUE(opened) << program.readAllStandardError().toStdString();
        return opened ? *icon : QRect();
    }

    // Saves the screen with the panel of `program` open, in the light scheme and then, once the
    // desktop has turned dark and the panel with it, in the dark one.
    void shootPanelInBothSchemes(QProcess& program, SchemePortal& portal, const QString& name)
    {
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(BRIMCOVE_SCREENSHOTS)));
        const auto panelLightness = [&] {
            const auto panel = panelOf(program.processId());
            const QImage shot = screenshot();
            return std::pair { panel ? QColor(shot.pixel(panel->left() + 6, panel->top() + 6)).lightness() : -1, shot };
        };
        for (const auto& [scheme, suffix] :
            { std::pair { SchemePortal::light, "light" }, { SchemePortal::dark, "dark" } }) {
            portal.change(scheme);
            std::pair<int, QImage> seen;
            EXPECT_TRUE(runUntil([&] {
                seen = panelLightness();
                return scheme == SchemePortal::light ? seen.first > 180 : (seen.first >= 0 && seen.first < 80);
            })) << "the panel in the "
                << suffix << " scheme reads " << seen.first;
            runFor(std::chrono::milliseconds(300)); // painted all through by then
            EXPECT_TRUE(
                screenshot().save(QStringLiteral(BRIMCOVE_SCREENSHOTS "/program-panel-%1-%2.png").arg(name, suffix)));
        }
    }

    // Portals onto new folders outside the Desktop, stored as the program reads them.
    void storePortals(const QStringList& names)
    {
        QStringList entries;
        for (const QString& name : names) {
            ASSERT_TRUE(QDir().mkpath(home() + "/Elsewhere/" + name));
            entries << QStringLiteral(R"({"id":"%1","name":"%2","folder":"%3"})")
                           .arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), name,
                               QUrl::fromLocalFile(home() + "/Elsewhere/" + name).toString(QUrl::FullyEncoded));
        }
        ASSERT_TRUE(domain("global.vantro.brimcove")
                        ->set("portals", QStringLiteral(R"({"portals":[%1]})").arg(entries.join(',')).toUtf8()));
    }

    // A key pressed and released once.
    void tap(uint32_t keysym)
    {
        client().key(keysym, true);
        client().key(keysym, false);
        client().sync();
    }

    // Starts the program a second time, which opens the running one's panel, and types `keys`
    // there; returns once the panel has closed.
    void chooseFromPanel(QProcess& program, const std::vector<std::pair<uint32_t, bool>>& keys)
    {
        QProcess& second = startProgram();
        ASSERT_TRUE(exitedWithZero(second)) << second.readAllStandardError().toStdString();
        ASSERT_TRUE(runUntil([&] { return panelOf(program.processId()).has_value(); }))
            << program.readAllStandardError().toStdString();
        runFor(std::chrono::milliseconds(200));
        for (const auto& [keysym, withControl] : keys) {
            if (withControl)
                client().key(controlL, true);
            tap(keysym);
            if (withControl)
                client().key(controlL, false);
        }
        ASSERT_TRUE(runUntil([&] { return !panelOf(program.processId()); }));
    }

    // The managed window of `pid` called `name`, once it shows.
    xcb_window_t awaitWindow(qint64 pid, const QString& name)
    {
        xcb_window_t found = XCB_NONE;
        runUntil([&] {
            found = managedWindowsOf(pid).value(name, XCB_NONE);
            return found != XCB_NONE;
        });
        return found;
    }

    // What the root window shows now.
    QImage screenshot()
    {
        xcb_connection_t* c = client().get();
        const auto* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        auto* reply = xcb_get_image_reply(c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, client().root(), 0, 0, screen->width_in_pixels,
                screen->height_in_pixels, ~0u),
            nullptr);
        QImage image;
        if (reply && reply->depth == 24)
            image = QImage(
                xcb_get_image_data(reply), screen->width_in_pixels, screen->height_in_pixels, QImage::Format_RGB32)
                        .copy();
        std::free(reply);
        return image;
    }

    // A fold folder on the Desktop holding `files`.
    void makeFold(const QString& name, const QStringList& files)
    {
        const QString folder = home() + "/Desktop/Brimcove/" + name;
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString& file : files)
            ASSERT_TRUE(writeFile(folder + "/" + file));
    }

    static bool writeFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("Brimcove\n") > 0;
    }

    bool iconsRead(bool hidden) const
    {
        return domain("desktop-visibility")->value("StandardHideDesktopIcons") == PreferencesDomain::Value(hidden);
    }

    // The resident memory of a process in bytes, 0 when it cannot be read.
    static qint64 residentBytes(qint64 pid)
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
        return 0;
    }

    static bool exitedWithZero(QProcess& process)
    {
        return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    }

private:
    QTemporaryDir m_home;
    QProcess m_tray;
    QProcess m_bus;
    QString m_busAddress;
    QString m_busName;
    std::vector<std::unique_ptr<QProcess>> m_programs;
};

TEST_F(ProgramTest, RunsOnceHidesTheIconsByHotKeyAndPutsThemBackWhenStopped)
{
    // An earlier run hid the icons and was killed before it put them back.
    ASSERT_TRUE(domain("desktop-visibility")->set("StandardHideDesktopIcons", true));
    ASSERT_TRUE(domain("global.vantro.brimcove")->set("iconVisibility.priorValue", QStringLiteral("false")));

    QProcess& first = startProgram();
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(runUntil([&] { return ownsBusName(); })) << first.readAllStandardError().toStdString();
    // Launching put the user's value back, and then forgot it.
    EXPECT_TRUE(runUntil([&] {
        return domain("desktop-visibility")->value("StandardHideDesktopIcons") == PreferencesDomain::Value(false)
            && !domain("global.vantro.brimcove")->contains("iconVisibility.priorValue");
    }));

    QProcess& second = startProgram();
    EXPECT_TRUE(exitedWithZero(second)) << second.readAllStandardError().toStdString();
    EXPECT_TRUE(second.readAllStandardOutput().contains("handed over"));
    EXPECT_TRUE(first.readAllStandardOutput().startsWith("Brimcove is running"));
    EXPECT_EQ(first.state(), QProcess::Running);
    // The running copy opened its menu; Escape closes it, and with it its hold on the keyboard.
    ASSERT_TRUE(runUntil([&] { return !windowsOf(first.processId()).isEmpty(); }));
    tap(escapeKey);
    ASSERT_TRUE(runUntil([&] { return windowsOf(first.processId()).isEmpty(); }));

    ASSERT_NO_FATAL_FAILURE(hideIconsByHotKey(first));
    EXPECT_EQ(domain("global.vantro.brimcove")->string("iconVisibility.priorValue"), "false");

    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    EXPECT_TRUE(exitedWithZero(first)) << first.readAllStandardError().toStdString();
    EXPECT_EQ(domain("desktop-visibility")->value("StandardHideDesktopIcons"), PreferencesDomain::Value(false));
    EXPECT_FALSE(domain("global.vantro.brimcove")->contains("iconVisibility.priorValue"));
}

TEST_F(ProgramTest, OptionsMistakesAndAMissingDisplayAreAnsweredWithoutStarting)
{
    const struct {
        QStringList arguments;
        int status;
        const char* output;
        const char* errors;
    } cases[] = {
        { { "--help" }, 0, "Usage: brimcove", "" },
        { { "-h" }, 0, "Usage: brimcove", "" },
        { { "--version" }, 0, "Brimcove ", "" },
        { { "--verison" }, 2, "", "brimcove: unknown option '--verison'\nUsage: brimcove" },
        { { "-platform", "xcb", "stray" }, 2, "", "brimcove: unknown option 'stray'\nUsage: brimcove" },
        { {}, 1, "", "brimcove: Brimcove needs a graphical session" },
        { { "-platform", "xcb" }, 1, "", "brimcove: Brimcove needs a graphical session" },
    };
    for (const auto& c : cases) {
        const std::string what = c.arguments.join(u' ').toStdString();
        QProcess program;
        QProcessEnvironment environment = this->environment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(BRIMCOVE_BINARY), c.arguments);
        ASSERT_TRUE(program.waitForFinished(30000)) << what;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << what;
        EXPECT_EQ(program.exitCode(), c.status) << what;
        const QByteArray output = program.readAllStandardOutput();
        const QByteArray errors = program.readAllStandardError();
        EXPECT_TRUE(output.startsWith(c.output) && (*c.output || output.isEmpty())) << what << output.toStdString();
        EXPECT_TRUE(errors.startsWith(c.errors) && (*c.errors || errors.isEmpty())) << what << errors.toStdString();
        if (c.status == 1) {
            EXPECT_EQ(errors.count('\n'), 1) << "one line: " << errors.toStdString();
        }
        EXPECT_FALSE(ownsBusName()) << "it ran: " << what;
    }
    const Finished help = runTool(BRIMCOVE_BINARY, { "action", "--help" }, { "DISPLAY" });
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.output.contains("brimcove action NAME [FOLD-ID]")) << help.output.toStdString();
}

TEST_F(ProgramTest, OtherProgramsAndTheActionCommandDriveTheRunningCopy)
{
    ASSERT_NO_FATAL_FAILURE(makeFold(QStringLiteral("Work"), {}));
    QProcess& program = startProgram();
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(runUntil([&] { return ownsBusName(); })) << program.readAllStandardError().toStdString();
    // Started, so that a loaded machine's slow start cannot outlast an action's wait for it.
    ASSERT_TRUE(settled());

    const Finished toggled = runTool(QStringLiteral("gdbus"),
        { "call", "--session", "--dest", "global.vantro.brimcove", "--object-path", "/global/vantro/brimcove",
            "--method", "org.freedesktop.Application.ActivateAction", "toggle-desktop-icons", "@av []", "@a{sv} {}" });
    EXPECT_EQ(toggled.status, 0) << toggled.errors.toStdString();
    EXPECT_TRUE(iconsRead(true));

    // The command needs no display.
    const QStringList noDisplay { QStringLiteral("DISPLAY") };
    const Finished back = runTool(BRIMCOVE_BINARY, { "action", "toggle-desktop-icons" }, noDisplay);
    EXPECT_EQ(back.status, 0) << back.errors.toStdString();
    EXPECT_FALSE(domain("com.apple.WindowManager")->contains("StandardHideDesktopIcons")) << "put back as it was";

    const Finished gone = runTool(BRIMCOVE_BINARY, { "action", "open-fold", "Gone" }, noDisplay);
    EXPECT_EQ(gone.status, 1);
    EXPECT_EQ(gone.errors, "That fold no longer exists.\n");
    const Finished listed = runTool(BRIMCOVE_BINARY, { "action", "open-fold" }, noDisplay);
    EXPECT_EQ(listed.status, 2);
    EXPECT_EQ(listed.errors, "open-fold needs a fold ID. The folds:\n  Work  Work\n");
    const Finished unknown = runTool(BRIMCOVE_BINARY, { "action", "tidy" }, noDisplay);
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.errors.startsWith("There is no action named “tidy”.\n")) << unknown.errors.toStdString();

    // Activate opens the tray panel, as a second start does.
    const Finished activated = runTool(QStringLiteral("gdbus"),
        { "call", "--session", "--dest", "global.vantro.brimcove", "--object-path", "/global/vantro/brimcove",
            "--method", "org.freedesktop.Application.Activate", "@a{sv} {}" });
    EXPECT_EQ(activated.status, 0) << activated.errors.toStdString();
    EXPECT_TRUE(runUntil([&] { return panelOf(program.processId()).has_value(); }));
    EXPECT_EQ(program.state(), QProcess::Running);
}

TEST_F(ProgramTest, AnActionStartsBrimcoveThroughTheBusWhenItDoesNotRun)
{
    const QString services = home() + "/.local/share/dbus-1/services";
    ASSERT_TRUE(QDir().mkpath(services));
    QFile service(services + "/global.vantro.brimcove.service");
    ASSERT_TRUE(service.open(QIODevice::WriteOnly));
    service.write("[D-BUS Service]\nName=global.vantro.brimcove\nExec=\"" BRIMCOVE_BINARY "\"\n");
    service.close();

    const Finished hidden = runTool(BRIMCOVE_BINARY, { "action", "hide-desktop-icons" }, { "DISPLAY" });
    EXPECT_EQ(hidden.status, 0) << hidden.errors.toStdString();
    EXPECT_TRUE(iconsRead(true));

    const qint64 started = busNameOwner();
    ASSERT_GT(started, 0);
    ::kill(pid_t(started), SIGTERM);
    EXPECT_TRUE(runUntil([&] { return !ownsBusName(); }));
    EXPECT_TRUE(runUntil([&] { return !domain("com.apple.WindowManager")->contains("StandardHideDesktopIcons"); }))
        << "stopped, it puts the icons back";
}

TEST_F(ProgramTest, LosingTheXServerPutsTheIconsBackOnTheWayOut)
{
    QProcess& program = startProgram();
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(runUntil([&] { return ownsBusName(); })) << program.readAllStandardError().toStdString();
    ASSERT_NO_FATAL_FAILURE(hideIconsByHotKey(program));

    killServer();
    ASSERT_TRUE(program.waitForFinished(30000)) << "the program outlived its display";
    EXPECT_FALSE(domain("desktop-visibility")->contains("StandardHideDesktopIcons"))
        << program.readAllStandardError().toStdString();
    EXPECT_FALSE(domain("global.vantro.brimcove")->contains("iconVisibility.priorValue"));
}

TEST_F(ProgramTest, TheRunScriptStoppedByControlCPutsTheIconsBackAndExitsZero)
{
    for (int run = 0; run < 10; ++run) {
        SCOPED_TRACE(run);
        QProcess script;
        QProcessEnvironment environment = this->environment();
        environment.remove(QStringLiteral("DISPLAY")); // the script starts its own
        environment.insert(QStringLiteral("BRIMCOVE_BINARY"), QStringLiteral(BRIMCOVE_BINARY));
        script.setProcessEnvironment(environment);
        // A process group of its own, as a terminal gives a command it runs.
        script.setChildProcessModifier([] { ::setpgid(0, 0); });
        script.start(QStringLiteral("bash"), { QStringLiteral(BRIMCOVE_SOURCE_DIR "/scripts/run") });
        ASSERT_TRUE(script.waitForStarted());
        QByteArray output;
        QByteArray display;
        ASSERT_TRUE(runUntil([&] {
            script.waitForReadyRead(50);
            output += script.readAllStandardOutput();
            const qsizetype at = output.indexOf("run: virtual display ");
            const qsizetype end = output.indexOf('\n', at);
            if (at >= 0 && end > at)
                display = output.mid(at + 21, end - at - 21);
            return !display.isEmpty();
        })) << output.toStdString()
            << script.readAllStandardError().toStdString();
        XClient x(display);
        ASSERT_NO_FATAL_FAILURE(hideIconsByHotKey(script, x));

        ::kill(-static_cast<pid_t>(script.processId()), SIGINT); // Control-C
        EXPECT_TRUE(exitedWithZero(script)) << script.readAllStandardError().toStdString();
        EXPECT_FALSE(domain("desktop-visibility")->contains("StandardHideDesktopIcons"));
        EXPECT_FALSE(domain("global.vantro.brimcove")->contains("iconVisibility.priorValue"));
    }
}

TEST_F(ProgramTest, EntriesThatAreNoPlainFilesNeitherHangTheStartNorFillMemory)
{
    const QString zero = QStringLiteral("/dev/zero");
    const QString fifo = home() + "/fifo";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const char* folder :
        { "/.local/share/applications", "/system/applications", "/.config/autostart", "/xdg/autostart" })
        ASSERT_TRUE(QDir().mkpath(home() + folder));
    const QString entry = QStringLiteral("/global.vantro.brimcove.desktop");
    const struct {
        QString link;
        QString target;
    } links[] = {
        { home() + "/.local/share/applications/zero.desktop", zero },
        { home() + "/.local/share/applications/fifo.desktop", fifo },
        { home() + "/system/applications/zero.desktop", zero },
        { home() + "/system/applications/fifo.desktop", fifo },
        { home() + "/.config/autostart" + entry, zero },
        { home() + "/xdg/autostart" + entry, fifo },
    };
    for (const auto& l : links)
        ASSERT_TRUE(QFile::link(l.target, l.link)) << l.link.toStdString();
    ASSERT_EQ(::mkfifo(QFile::encodeName(home() + "/system/applications/pipe.desktop").constData(), 0600), 0);

    QProcessEnvironment extra;
    extra.insert(QStringLiteral("XDG_DATA_DIRS"), home() + "/system");
    extra.insert(QStringLiteral("XDG_CONFIG_DIRS"), home() + "/xdg");
    QProcess& first = startProgram({}, extra);
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(runUntil([&] { return ownsBusName(); })) << first.readAllStandardError().toStdString();
    // The start runs at the first pass of the main loop, long before a second copy is up: that
    // copy's call is answered only once the start has finished and the main loop runs again.
    QProcess& second = startProgram({}, extra);
    EXPECT_TRUE(exitedWithZero(second)) << second.readAllStandardError().toStdString();

#if defined(__SANITIZE_ADDRESS__)
    constexpr qint64 limit = 1ll << 30; // the sanitizer's shadow memory and quarantine
#else
    constexpr qint64 limit = 100ll << 20;
#endif
    const qint64 resident = residentBytes(first.processId());
    EXPECT_GT(resident, 0);
    EXPECT_LT(resident, limit);
}

TEST_F(ProgramTest, WithoutADesktopFolderItSaysSoAndEndsOnceDismissed)
{
    QFile dirs(home() + "/.config/user-dirs.dirs");
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DESKTOP_DIR=\"$HOME/\"\n");
    dirs.close();

    QProcess& program = startProgram();
    ASSERT_TRUE(program.waitForStarted());
    QByteArray errors;
    ASSERT_TRUE(runUntil([&] {
        errors += program.readAllStandardError();
        return errors.contains("Brimcove Cannot Start: The Desktop folder could not be found.")
            && !windowsOf(program.processId()).isEmpty();
    })) << errors.toStdString();
    const xcb_window_t dialog = windowsOf(program.processId()).first();
    EXPECT_TRUE(client().isViewable(dialog));
    EXPECT_EQ(program.state(), QProcess::Running) << "ended before the alert was dismissed";

    ASSERT_TRUE(runUntil([&] {
        auto* focus = xcb_get_input_focus_reply(client().get(), xcb_get_input_focus(client().get()), nullptr);
        const bool focused = focus && focus->focus == dialog;
        std::free(focus);
        return focused;
    }));
    client().key(returnKey, true);
    client().key(returnKey, false);
    EXPECT_TRUE(exitedWithZero(program)) << program.readAllStandardError().toStdString();
}

TEST_F(ProgramTest, FoldPanelsSitOnTheDesktopRiseByHotKeyAndGoDownWhenAnotherProgramIsClicked)
{
    startWindowManager();
    ASSERT_NO_FATAL_FAILURE(makeFold(QStringLiteral("Notes"), { QStringLiteral("list.txt") }));
    ASSERT_NO_FATAL_FAILURE(makeFold(QStringLiteral("Work"), { QStringLiteral("plan.txt") }));
    ASSERT_TRUE(QDir().mkpath(home() + "/Elsewhere/Shared"));
    const QString portal = QStringLiteral(R"({"portals":[{"id":"6B1F3C2E-0D4A-4C55-9E1B-2F7A8C9D0E11",)"
                                          R"("name":"Shared","folder":"%1"}]})")
                               .arg(QUrl::fromLocalFile(home() + "/Elsewhere/Shared").toString(QUrl::FullyEncoded));
    ASSERT_TRUE(domain("global.vantro.brimcove")->set("portals", portal.toUtf8()));
    // Another program's window, away from where the panels go.
    const xcb_window_t other = client().window(40, 520, 300, 220, "_NET_WM_WINDOW_TYPE_NORMAL", 0);
    ASSERT_TRUE(client().isViewable(other));

    QProcess& program = startProgram();
    ASSERT_TRUE(program.waitForStarted());
    const QStringList names { QStringLiteral("Notes"), QStringLiteral("Shared"), QStringLiteral("Work") };
    QMap<QString, xcb_window_t> panels;
    ASSERT_TRUE(runUntil([&] {
        panels = managedWindowsOf(program.processId());
        return panels.keys() == names;
    })) << QStringList(panels.keys()).join(u',').toStdString()
        << program.readAllStandardError().toStdString();
    for (const xcb_window_t panel : panels) {
        EXPECT_TRUE(runUntil([&] { return hasState(panel, "_NET_WM_STATE_BELOW"); }));
        EXPECT_FALSE(hasState(panel, "_NET_WM_STATE_ABOVE"));
        EXPECT_EQ(values(panel, "_NET_WM_DESKTOP"), std::vector<uint32_t> { allDesktops });
    }

    // The panels show once the first listing is done, and the hot keys were taken before it.
    chord('g');
    EXPECT_TRUE(runUntil([&] {
        return std::ranges::all_of(panels, [&](xcb_window_t panel) { return hasState(panel, "_NET_WM_STATE_ABOVE"); });
    })) << program.readAllStandardError().toStdString();
    EXPECT_TRUE(runUntil([&] { return activeWindow() == panels.value(QStringLiteral("Notes")); }))
        << "the first fold takes the keyboard";
    // Its panel counts as this program: the keyboard being there keeps the folds up.
    runFor(std::chrono::milliseconds(300));
    EXPECT_TRUE(hasState(panels.value(QStringLiteral("Notes")), "_NET_WM_STATE_ABOVE"));

    const auto [x, y] = client().centre(other);
    client().click(x, y, 1);
    EXPECT_TRUE(runUntil(
        [&] {
            return std::ranges::all_of(
                panels, [&](xcb_window_t panel) { return hasState(panel, "_NET_WM_STATE_BELOW"); });
        },
        lowerDeadline))
        << "still raised after the click on another program";
    EXPECT_EQ(activeWindow(), other);

    chord('n');
    EXPECT_TRUE(runUntil([&] { return managedWindowsOf(program.processId()).size() == 4; }))
        << program.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo(home() + "/Desktop/Brimcove/Untitled Fold").isDir());
    EXPECT_TRUE(managedWindowsOf(program.processId()).contains(QStringLiteral("Untitled Fold")));

    ASSERT_NO_FATAL_FAILURE(hideIconsByHotKey(program));
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    EXPECT_TRUE(exitedWithZero(program)) << program.readAllStandardError().toStdString();
    EXPECT_FALSE(domain("desktop-visibility")->contains("StandardHideDesktopIcons"));
    EXPECT_FALSE(domain("global.vantro.brimcove")->contains("iconVisibility.priorValue"));
}

TEST_F(ProgramTest, ADesktopWithAFoldShowsTheFoldsPanelWithItsItems)
{
    startWindowManager();
    for (const char* file : { "/Desktop/report.pdf", "/Desktop/notes.txt", "/Desktop/photo.png" })
        ASSERT_TRUE(writeFile(home() + file));
    ASSERT_NO_FATAL_FAILURE(makeFold(QStringLiteral("Projects"),
        { QStringLiteral("budget.ods"), QStringLiteral("draft.txt"), QStringLiteral("ideas.md"),
            QStringLiteral("logo.svg") }));
    // A name that is not UTF-8 shows too, its odd bytes as replacement characters.
    const ByteNamedFile odd(home() + "/Desktop/Brimcove/Projects", "r\xe9sum\xe9.pdf", "%PDF-1.4\n");
    ASSERT_TRUE(odd.written());

    QProcess& program = startProgram();
    ASSERT_TRUE(program.waitForStarted());
    const xcb_window_t panel = awaitWindow(program.processId(), QStringLiteral("Projects"));
    ASSERT_NE(panel, XCB_NONE) << program.readAllStandardError().toStdString();
    EXPECT_TRUE(hasState(panel, "_NET_WM_STATE_BELOW"));
    // Painted by then; the picture is for a person to look at.
    runFor(std::chrono::seconds(1));
    const QImage shot = screenshot();
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(BRIMCOVE_SCREENSHOTS)));
    EXPECT_TRUE(shot.save(QStringLiteral(BRIMCOVE_SCREENSHOTS "/program-desktop.png")));
    const auto [x, y] = client().centre(panel);
    EXPECT_NE(shot.pixel(x, y), shot.pixel(2, shot.height() - 2)) << "nothing drawn where the panel is";
}

TEST_F(ProgramTest, TheTrayIconOpensThePanelBesideItAClickClosesItAndASecondStartShowsItAgain)
{
    startWindowManager();
    ASSERT_NO_FATAL_FAILURE(startTray());
    SchemePortal portal(busAddress(), SchemePortal::light);
    ASSERT_TRUE(portal.serve());
    QProcess& program = startProgram();
    ASSERT_TRUE(program.waitForStarted());
    const QRect icon = openPanelFromTray(program);
    ASSERT_TRUE(icon.isValid());
    const auto panel = panelOf(program.processId());
    ASSERT_TRUE(panel.has_value());
    EXPECT_EQ(panel->width(), 340);
    // Below the icon, which sits at the top, and over it horizontally unless the screen's edge is
    // in the way.
    EXPECT_GE(panel->top(), icon.bottom());
    EXPECT_LE(panel->top() - icon.bottom(), 12);
    EXPECT_TRUE(panel->left() <= icon.center().x() && icon.center().x() <= panel->right());
    EXPECT_LE(panel->right(), 1279);
    ASSERT_NO_FATAL_FAILURE(shootPanelInBothSchemes(program, portal, QStringLiteral("empty")));

    // The press on the icon closes the panel, and the icon's click that follows does not open it
    // again.
    clickWithXdotool(icon.center());
    EXPECT_TRUE(runUntil([&] { return !panelOf(program.processId()); }));
    runFor(std::chrono::milliseconds(500));
    EXPECT_FALSE(panelOf(program.processId())) << "opened again by the click that closed it";

    QProcess& second = startProgram();
    EXPECT_TRUE(exitedWithZero(second)) << second.readAllStandardError().toStdString();
    EXPECT_TRUE(runUntil([&] { return panelOf(program.processId()).has_value(); })) << "a second start shows the panel";
    QProcess& third = startProgram();
    EXPECT_TRUE(exitedWithZero(third)) << third.readAllStandardError().toStdString();
    runFor(std::chrono::milliseconds(300));
    EXPECT_TRUE(panelOf(program.processId()).has_value()) << "a second start never closes it";
}

TEST_F(ProgramTest, ThePanelShowsThreeFoldsAndAProblemForReview)
{
    startWindowManager();
    ASSERT_NO_FATAL_FAILURE(startTray());
    // The folds root is a file: a problem, while portals still show.
    ASSERT_TRUE(writeFile(home() + "/Desktop/Brimcove"));
    ASSERT_NO_FATAL_FAILURE(
        storePortals({ QStringLiteral("Invoices"), QStringLiteral("Photos"), QStringLiteral("Shared & Co") }));
    ASSERT_TRUE(writeFile(home() + "/Elsewhere/Photos/beach.jpg"));
    SchemePortal portal(busAddress(), SchemePortal::light);
    ASSERT_TRUE(portal.serve());
    QProcess& program = startProgram();
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(openPanelFromTray(program).isValid());
    ASSERT_NO_FATAL_FAILURE(shootPanelInBothSchemes(program, portal, QStringLiteral("three-folds-problem")));
}

TEST_F(ProgramTest, ThePanelOfFortyFoldsScrollsItsListForReview)
{
    startWindowManager();
    ASSERT_NO_FATAL_FAILURE(startTray());
    for (int i = 1; i <= 40; ++i)
        ASSERT_NO_FATAL_FAILURE(makeFold(QStringLiteral("Fold %1").arg(i), {}));
    SchemePortal portal(busAddress(), SchemePortal::light);
    ASSERT_TRUE(portal.serve());
    QProcess& program = startProgram();
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(openPanelFromTray(program).isValid());
    const auto panel = panelOf(program.processId());
    ASSERT_TRUE(panel.has_value());
    EXPECT_LT(panel->height(), 800 - 24) << "the list stops growing";
    ASSERT_NO_FATAL_FAILURE(shootPanelInBothSchemes(program, portal, QStringLiteral("forty-folds")));
}

TEST_F(ProgramTest, PanelsFollowTheDesktopsColourSchemeLive)
{
    startWindowManager();
    ASSERT_NO_FATAL_FAILURE(makeFold(QStringLiteral("Projects"), { QStringLiteral("plan.txt") }));
    SchemePortal portal(busAddress(), SchemePortal::dark);
    ASSERT_TRUE(portal.serve());

    QProcess& program = startProgram();
    ASSERT_TRUE(program.waitForStarted());
    const xcb_window_t panel = awaitWindow(program.processId(), QStringLiteral("Projects"));
    ASSERT_NE(panel, XCB_NONE) << program.readAllStandardError().toStdString();
    // The panel's surface, below its items and clear of the grip.
    const auto surface = [&] {
        const QRect frame = client().frame(panel);
        const QImage shot = screenshot();
        return std::pair { QColor(shot.pixel(frame.left() + 12, frame.bottom() - 12)).lightness(), shot };
    };
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(BRIMCOVE_SCREENSHOTS)));
    int lightness = 0;
    QImage shot;
    EXPECT_TRUE(runUntil([&] {
        std::tie(lightness, shot) = surface();
        return lightness < 80;
    })) << "a light panel on a dark desktop: "
        << lightness;
    EXPECT_TRUE(shot.save(QStringLiteral(BRIMCOVE_SCREENSHOTS "/program-dark.png")));

    // The desktop turns light while the program runs.
    portal.change(SchemePortal::light);
    EXPECT_TRUE(runUntil([&] {
        std::tie(lightness, shot) = surface();
        return lightness > 180;
    })) << "a dark panel on a light desktop: "
        << lightness;
    EXPECT_TRUE(shot.save(QStringLiteral(BRIMCOVE_SCREENSHOTS "/program-light.png")));
}

TEST_F(ProgramTest, BringingFoldsForwardOverAnotherProgramAlwaysRaisesThemWithTheKeyboard)
{
    QProcess* program = nullptr;
    ASSERT_NO_FATAL_FAILURE(program = &startWithFoldsUnderAnotherWindow());
    for (int raise = 0; raise < 50; ++raise) {
        SCOPED_TRACE(raise);
        // From the other program, or with the keyboard left in a panel when the hot key sent the
        // folds back; the raise held down for a moment or not (the grab of a held key takes the
        // toolkit's focus away for as long).
        if (raise % 2 == 0) {
            ASSERT_NO_FATAL_FAILURE(clickOther());
        } else {
            chord('g');
            ASSERT_TRUE(runUntil([&] { return allIn("_NET_WM_STATE_BELOW"); }));
        }
        chord('g', std::chrono::milliseconds(raise % 5 * 50));
        ASSERT_NO_FATAL_FAILURE(expectRaisedWithTheKeyboardIn(m_panels.values(), *program));
        if (HasFailure())
            break;
    }
    runFor(std::chrono::milliseconds(300)); // painted
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(BRIMCOVE_SCREENSHOTS)));
    EXPECT_TRUE(screenshot().save(QStringLiteral(BRIMCOVE_SCREENSHOTS "/program-raised-over-another-window.png")));
}

TEST_F(ProgramTest, ARenameFromARaisedPanelKeepsTheFoldsUpAndItsPlace)
{
    QProcess* program = nullptr;
    ASSERT_NO_FATAL_FAILURE(program = &startWithFoldsUnderAnotherWindow());
    ASSERT_NO_FATAL_FAILURE(clickOther());
    chord('g');
    ASSERT_NO_FATAL_FAILURE(expectRaisedWithTheKeyboardIn(m_panels.values(), *program));

    // A new fold, named in its panel.
    chord('n');
    xcb_window_t untitled = XCB_NONE;
    ASSERT_TRUE(runUntil([&] {
        untitled = managedWindowsOf(program->processId()).value(QStringLiteral("Untitled Fold"), XCB_NONE);
        return untitled != XCB_NONE && activeWindow() == untitled;
    })) << program->readAllStandardError().toStdString();
    ASSERT_TRUE(settled());
    replaceName(QStringLiteral("trips"));
    xcb_window_t trips = XCB_NONE;
    ASSERT_NO_FATAL_FAILURE(trips = replacement(*program, QStringLiteral("trips"), untitled));
    ASSERT_NO_FATAL_FAILURE(expectRaisedWithTheKeyboardIn({ trips }, *program));

    // The first fold, never moved, renamed from its menu: the new panel stands where it stood.
    const xcb_window_t inbox = m_panels.value(QStringLiteral("Inbox"));
    const QRect place = client().frame(inbox);
    client().moveTo(place.left() + 200, place.top() + 20);
    client().button(true, 3);
    client().button(false, 3);
    // The window manager frames the panels; a popup menu stands on the root by itself, and takes
    // the keyboard.
    ASSERT_TRUE(runUntil([&] {
        return !windowsOf(program->processId()).isEmpty() && client().keyboardGrabbedElsewhere();
    })) << "no fold menu";
    for (const uint32_t key : { downKey, downKey, returnKey }) {
        client().key(key, true);
        client().key(key, false);
    }
    // The menu closed, its command ran: the name is in a field.
    ASSERT_TRUE(runUntil([&] { return !client().keyboardGrabbedElsewhere(); }));
    ASSERT_TRUE(settled());
    replaceName(QStringLiteral("receipts"));
    xcb_window_t receipts = XCB_NONE;
    ASSERT_NO_FATAL_FAILURE(receipts = replacement(*program, QStringLiteral("receipts"), inbox));
    EXPECT_EQ(client().frame(receipts), place)
        << "the renamed panel moved to " << client().frame(receipts).x() << "," << client().frame(receipts).y();
    ASSERT_NO_FATAL_FAILURE(expectRaisedWithTheKeyboardIn({ receipts }, *program));
    runFor(std::chrono::milliseconds(300)); // painted
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(BRIMCOVE_SCREENSHOTS)));
    EXPECT_TRUE(screenshot().save(QStringLiteral(BRIMCOVE_SCREENSHOTS "/program-renamed-in-place.png")));
}

TEST_F(ProgramTest, SpaceOpensAndClosesThePreview)
{
    startWindowManager();
    ASSERT_NO_FATAL_FAILURE(makeFold(QStringLiteral("Notes"), { QStringLiteral("list.txt") }));
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(home() + "/Desktop/Brimcove/Notes/photo.png"));
    QProcess& program = startProgram();
    ASSERT_TRUE(program.waitForStarted());
    xcb_window_t panel = XCB_NONE;
    ASSERT_TRUE(runUntil([&] {
        panel = managedWindowsOf(program.processId()).value(QStringLiteral("Notes"), XCB_NONE);
        return panel != XCB_NONE;
    })) << program.readAllStandardError().toStdString();
    const QRect frame = client().frame(panel);
    // The two items, side by side in the grid.
    for (const auto& [x, name] : { std::pair { 50, "list.txt" }, std::pair { 142, "photo.png" } }) {
        SCOPED_TRACE(name);
        client().click(frame.left() + x, frame.top() + 75, 1);
        ASSERT_TRUE(runUntil([&] { return activeWindow() == panel; }));
        ASSERT_TRUE(settled());
        const auto preview
            = [&] { return managedWindowsOf(program.processId()).value(QString::fromLatin1(name), XCB_NONE); };
        client().key(spaceKey, true);
        client().key(spaceKey, false);
        ASSERT_TRUE(runUntil([&] { return preview() != XCB_NONE && activeWindow() == preview(); }))
            << "no preview" << program.readAllStandardError().toStdString();
        ASSERT_TRUE(settled());
        client().key(spaceKey, true);
        client().key(spaceKey, false);
        EXPECT_TRUE(runUntil([&] { return preview() == XCB_NONE; })) << "the preview stayed";
    }
}

TEST_F(ProgramTest, ThePanelReachesTheTidyWindowWhichMovesTheDesktopsFilesAndTheSettings)
{
    startWindowManager();
    for (const char* file : { "/Desktop/photo.png", "/Desktop/notes.pdf" })
        ASSERT_TRUE(writeFile(home() + file));
    SchemePortal portal(busAddress(), SchemePortal::light);
    ASSERT_TRUE(portal.serve());
    QProcess& program = startProgram();
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(runUntil([&] { return ownsBusName(); })) << program.readAllStandardError().toStdString();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(BRIMCOVE_SCREENSHOTS)));

    // "Tidy Desktop…" is the panel's sixth control from its start: the Icons and Widgets tiles,
    // New Fold, New Portal… and the fold commands' menu come first (the other tiles are off
    // without folds, and no fold list shows); Space presses it.
    ASSERT_NO_FATAL_FAILURE(chooseFromPanel(program,
        { { tabKey, false }, { tabKey, false }, { tabKey, false }, { tabKey, false }, { tabKey, false },
            { tabKey, false }, { spaceKey, false } }));
    const xcb_window_t tidy = awaitWindow(program.processId(), QStringLiteral("Tidy Desktop"));
    ASSERT_NE(tidy, XCB_NONE) << program.readAllStandardError().toStdString();
    EXPECT_TRUE(runUntil([&] { return activeWindow() == tidy; }));
    runFor(std::chrono::milliseconds(500));
    EXPECT_TRUE(screenshot().copy(client().frame(tidy)).save(QStringLiteral(BRIMCOVE_SCREENSHOTS "/program-tidy.png")));
    // Return presses "Move 2 Files".
    tap(returnKey);
    EXPECT_TRUE(runUntil([&] {
        return QFile::exists(home() + "/Desktop/Brimcove/Images/photo.png")
            && QFile::exists(home() + "/Desktop/Brimcove/Documents/notes.pdf");
    })) << program.readAllStandardError().toStdString();
    runFor(std::chrono::milliseconds(500));
    EXPECT_TRUE(
        screenshot().copy(client().frame(tidy)).save(QStringLiteral(BRIMCOVE_SCREENSHOTS "/program-tidy-report.png")));

    // The desktop turns dark; Ctrl+, is the panel's key for "Settings…".
    portal.change(SchemePortal::dark);
    ASSERT_NO_FATAL_FAILURE(chooseFromPanel(program, { { uint32_t(','), true } }));
    const xcb_window_t settings = awaitWindow(program.processId(), QStringLiteral("Brimcove Settings"));
    ASSERT_NE(settings, XCB_NONE) << program.readAllStandardError().toStdString();
    runFor(std::chrono::milliseconds(500));
    const QImage shot = screenshot().copy(client().frame(settings));
    EXPECT_TRUE(shot.save(QStringLiteral(BRIMCOVE_SCREENSHOTS "/program-settings-dark.png")));
    EXPECT_LT(QColor(shot.pixel(shot.width() / 2, shot.height() - 8)).lightness(), 80) << "a light window";

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    EXPECT_TRUE(exitedWithZero(program)) << program.readAllStandardError().toStdString();
}

TEST_F(ProgramTest, AutomaticTidyingSwitchedOnInTheSettingsMovesANewDesktopFileOnceItHasBeenStill)
{
    startWindowManager();
    SchemePortal portal(busAddress(), SchemePortal::light);
    ASSERT_TRUE(portal.serve());
    QProcess& program = startProgram();
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(runUntil([&] { return ownsBusName(); })) << program.readAllStandardError().toStdString();
    ASSERT_NO_FATAL_FAILURE(chooseFromPanel(program, { { uint32_t(','), true } }));
    const xcb_window_t settings = awaitWindow(program.processId(), QStringLiteral("Brimcove Settings"));
    ASSERT_NE(settings, XCB_NONE) << program.readAllStandardError().toStdString();
    EXPECT_TRUE(runUntil([&] { return activeWindow() == settings; }));
    runFor(std::chrono::milliseconds(500));
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(BRIMCOVE_SCREENSHOTS)));
    EXPECT_TRUE(
        screenshot().copy(client().frame(settings)).save(QStringLiteral(BRIMCOVE_SCREENSHOTS "/program-settings.png")));

    // The keyboard starts on the window's first control; back from there come the privacy
    // switch, the blur and then "Tidy new files automatically", which Space switches on.
    client().key(shiftL, true);
    for (int i = 0; i < 3; ++i)
        tap(tabKey);
    client().key(shiftL, false);
    tap(spaceKey);
    ASSERT_TRUE(runUntil([&] {
        return domain("global.vantro.brimcove")->value("continuousTidy") == PreferencesDomain::Value(true);
    })) << "automatic tidying was not switched on";

    // A file saved now stays until it has been still for 10 s, and then moves into its fold.
    QElapsedTimer still;
    still.start();
    ASSERT_TRUE(writeFile(home() + "/Desktop/report.pdf"));
    const QString moved = home() + "/Desktop/Brimcove/Documents/report.pdf";
    runFor(std::chrono::seconds(8));
    EXPECT_TRUE(QFile::exists(home() + "/Desktop/report.pdf"));
    EXPECT_FALSE(QFile::exists(moved));
    EXPECT_TRUE(runUntil([&] { return QFile::exists(moved); }, std::chrono::seconds(30)))
        << program.readAllStandardError().toStdString();
    EXPECT_GE(still.elapsed(), 10000);
    EXPECT_FALSE(QFile::exists(home() + "/Desktop/report.pdf"));

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    EXPECT_TRUE(exitedWithZero(program)) << program.readAllStandardError().toStdString();
}

TEST_F(ProgramTest, TheTidyActionBringsTheTidyWindowInFrontOfTheProgramTheUserWasIn)
{
    startWindowManager();
    ASSERT_TRUE(writeFile(home() + "/Desktop/photo.png"));
    QProcess& program = startProgram();
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(runUntil([&] { return ownsBusName(); })) << program.readAllStandardError().toStdString();
    const xcb_window_t other = client().window(40, 520, 300, 220, "_NET_WM_WINDOW_TYPE_NORMAL", 0);
    const auto [x, y] = client().centre(other);
    client().click(x, y, 1);
    ASSERT_TRUE(runUntil([&] { return activeWindow() == other; }));

    // A launcher passes on when the user chose the action.
    QProcessEnvironment launcher;
    launcher.insert(
        QStringLiteral("DESKTOP_STARTUP_ID"), QStringLiteral("launcher-1-host-brimcove-0_TIME%1").arg(client().time()));
    const Finished tidy = runTool(BRIMCOVE_BINARY, { "action", "tidy-desktop" }, { "DISPLAY" }, launcher);
    EXPECT_EQ(tidy.status, 0) << tidy.errors.toStdString();
    const xcb_window_t window = awaitWindow(program.processId(), QStringLiteral("Tidy Desktop"));
    ASSERT_NE(window, XCB_NONE) << program.readAllStandardError().toStdString();
    EXPECT_TRUE(runUntil([&] { return activeWindow() == window; }));
    EXPECT_TRUE(QFile::exists(home() + "/Desktop/photo.png")) << "it opens the preview; it does not tidy";
    runFor(std::chrono::milliseconds(500));
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(BRIMCOVE_SCREENSHOTS)));
    EXPECT_TRUE(screenshot().save(QStringLiteral(BRIMCOVE_SCREENSHOTS "/program-tidy-action.png")));
}

} // namespace
