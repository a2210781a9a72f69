#include "Shell/CommandLine.h"

#include <gtest/gtest.h>

namespace
{

using CommandLine::Parsed;
using CommandLine::Request;

TEST(CommandLineTest, OwnOptionsAreFoundTheToolkitsPassThroughAndAnythingElseIsAMistake)
{
    const struct {
        QStringList arguments;
        Parsed parsed;
    } cases[] = {
        { { "brimcove" }, { Request::run, {} } }, { { "brimcove", "--help" }, { Request::help, {} } },
        { { "brimcove", "-h" }, { Request::help, {} } }, { { "brimcove", "--version" }, { Request::version, {} } },
        { { "brimcove", "-display", ":1", "-v" }, { Request::version, {} } },
        { { "brimcove", "-platform", "xcb" }, { Request::run, {} } },
        { { "brimcove", "--platform", "offscreen", "-style=Fusion", "-reverse", "-session", "1a2b" },
            { Request::run, {} } },
        { { "brimcove", "-title", "--help" }, { Request::run, {} } }, // the toolkit's value
        { { "brimcove", "--version", "--help" }, { Request::version, {} } },
        { { "brimcove", "--verison" }, { Request::mistake, "--verison" } },
        { { "brimcove", "-x", "--help" }, { Request::mistake, "-x" } },
        { { "brimcove", "--help", "-x" }, { Request::help, {} } },
        { { "brimcove", "notes.txt" }, { Request::mistake, "notes.txt" } },
        { { "brimcove", "-styles" }, { Request::mistake, "-styles" } }, { { "brimcove", "--" }, { Request::run, {} } },
        { { "brimcove", "--", "--help" }, { Request::mistake, "--help" } },
        { { "--help" }, { Request::run, {} } }, // the program's own name is never an option
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandLine::parse(c.arguments), c.parsed) << qPrintable(c.arguments.join(u' '));
}

TEST(CommandLineTest, AMistakeNamesTheArgumentAndTheUsage)
{
    const QString text = CommandLine::mistakeText("--verison");
    EXPECT_TRUE(text.startsWith("brimcove: unknown option '--verison'\nUsage: brimcove")) << qPrintable(text);
    EXPECT_TRUE(CommandLine::helpText().startsWith("Usage: brimcove"));
}

TEST(CommandLineTest, ADisplayIsFoundInTheSessionTheArgumentsOrAPlatformThatNeedsNone)
{
    using Session = CommandLine::Session;
    const struct {
        QStringList arguments;
        Session session;
        bool finds;
    } cases[] = {
        { {}, {}, false },
        { {}, { ":0", {}, {} }, true },
        { {}, { {}, "wayland-0", {} }, true },
        { { "-display", ":1" }, {}, true },
        { { "--display", ":1" }, {}, true },
        { { "-display" }, {}, false },
        { {}, { {}, {}, "xcb" }, false },
        { {}, { {}, {}, "wayland;xcb" }, false },
        { {}, { {}, {}, "offscreen" }, true },
        { {}, { {}, {}, "xcb;offscreen" }, true },
        { { "-platform", "offscreen" }, { {}, {}, "xcb" }, true },
        { { "-platform", "xcb:nograb" }, { {}, {}, "offscreen" }, false },
        { { "--", "-display", ":1" }, {}, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandLine::findsDisplay(QStringList { "brimcove" } + c.arguments, c.session), c.finds)
            << qPrintable(c.arguments.join(u' ')) << " DISPLAY=" << qPrintable(c.session.display)
            << " QT_QPA_PLATFORM=" << qPrintable(c.session.platform);
}

} // namespace
