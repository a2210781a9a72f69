/*
 * Checks how the program reads its arguments before anything is started. CommandLine::parse
 * decides what kind of request the whole list is, findsDisplay tells from arguments and session
 * whether a display can be expected, and ActionCommand::parse reads the words that follow action.
 * The tests are tables of argument lists with expected results, so a new option or action gets a
 * new line in one of them.
 */
#include "Shell/CommandLine.h"
#include "Shell/ActionCommand.h"

#include <gtest/gtest.h>

namespace
{

using CommandLine::Parsed;
using CommandLine::Request;

TEST(CommandLineTest, OwnOptionsAreFoundTheToolkitsPassThroughAndAnythingElseIsAMistake)
{
    // Reading goes from left to right and the first argument that decides ends it: --version
    // before --help gives version, -x before --help is a mistake, --help before -x is still help.
    // A toolkit option that takes a value swallows the next argument, so the --help after -title
    // is only a title. Names must match in full, which makes -styles a mistake although -style is
    // known. After -- nothing counts as an option any more.
    const struct {
        QStringList arguments;
        // The text is the argument at fault; it stays empty for every request but a mistake.
        Parsed parsed;
    } cases[] = {
        { { "brimcove" }, { Request::run, {} } },
        { { "brimcove", "--help" }, { Request::help, {} } },
        { { "brimcove", "-h" }, { Request::help, {} } },
        { { "brimcove", "--version" }, { Request::version, {} } },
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
        { { "brimcove", "-styles" }, { Request::mistake, "-styles" } },
        { { "brimcove", "--" }, { Request::run, {} } },
        { { "brimcove", "--", "--help" }, { Request::mistake, "--help" } },
        { { "--help" }, { Request::run, {} } }, // the program's own name is never an option
        { { "brimcove", "action", "toggle-desktop-icons" }, { Request::action, {} } },
        { { "brimcove", "action" }, { Request::action, {} } },
        { { "brimcove", "action", "--help" }, { Request::help, {} } },
        { { "brimcove", "action", "open-fold", "--version" }, { Request::action, {} } }, // a fold's own name
        { { "brimcove", "--version", "action" }, { Request::version, {} } },
        { { "brimcove", "-display", ":1", "action" }, { Request::mistake, "action" } },
    };
    // The word action counts only directly after the program's name: behind -display :1 it is a
    // mistake, and behind --version it is never reached. Right after it --help still works, but
    // once an action is named, the rest is left for ActionCommand::parse.
    for (const auto& c : cases)
        EXPECT_EQ(CommandLine::parse(c.arguments), c.parsed) << qPrintable(c.arguments.join(u' '));
}

TEST(CommandLineTest, AMistakeNamesTheArgumentAndTheUsage)
{
    const QString text = CommandLine::mistakeText("--verison");
    // Only the beginning is compared, so the usage text can grow without touching this test.
    EXPECT_TRUE(text.startsWith("brimcove: unknown option '--verison'\nUsage: brimcove")) << qPrintable(text);
    EXPECT_TRUE(CommandLine::helpText().startsWith("Usage: brimcove"));
}

TEST(CommandLineTest, ADisplayIsFoundInTheSessionTheArgumentsOrAPlatformThatNeedsNone)
{
    using Session = CommandLine::Session;
    // The session holds the X11 display, the Wayland display and the platform list, in that order.
    // A display named in the session or after -display is enough, but -display without a value is
    // not. Otherwise the platform decides: one entry that needs no display will do, so
    // "xcb;offscreen" passes and "wayland;xcb" does not. A -platform argument overrides the
    // session's list, and what follows its colon is not part of the name.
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
    // findsDisplay takes the full list, as parse does, so the program's name is put in front of
    // each case. Without it the first argument would be taken for the name.
    for (const auto& c : cases)
        EXPECT_EQ(CommandLine::findsDisplay(QStringList { "brimcove" } + c.arguments, c.session), c.finds)
            << qPrintable(c.arguments.join(u' ')) << " DISPLAY=" << qPrintable(c.session.display)
            << " QT_QPA_PLATFORM=" << qPrintable(c.session.platform);
}

TEST(CommandLineTest, AnActionIsReadWithWhatItTakes)
{
    using ActionCommand::Command, ActionCommand::FocusHiding, ActionCommand::ListFolds;
    using Run = ActionCommand::Run;
    // Only open-fold accepts a free word, and it takes it as it stands, so -v is a fold ID here
    // and not an option. Without an ID it is no error but a request to list the folds.
    const struct {
        QStringList arguments;
        // Wrong input gives a full sentence in place of a command. Names are not completed, so
        // "tidy" does not find tidy-desktop, and a word too many is refused instead of ignored.
        std::expected<Command, QString> command;
    } cases[] = {
        { { "toggle-desktop-icons" }, Run { "toggle-desktop-icons", std::nullopt } },
        { { "open-fold", "-v" }, Run { "open-fold", QStringLiteral("-v") } },
        { { "open-fold", "portal:6B1F3C2E-0D4A-4C55-9E1B-2F7A8C9D0E11" },
            Run { "open-fold", QStringLiteral("portal:6B1F3C2E-0D4A-4C55-9E1B-2F7A8C9D0E11") } },
        { { "open-fold" }, ListFolds {} },
        { { "hide-desktop", "on" }, FocusHiding { true } },
        { { "hide-desktop", "off" }, FocusHiding { false } },
        { {}, std::unexpected(QStringLiteral("Name the action to run.")) },
        { { "tidy" }, std::unexpected(QStringLiteral("There is no action named “tidy”.")) },
        { { "tidy-desktop", "now" }, std::unexpected(QStringLiteral("tidy-desktop takes nothing after its name.")) },
        { { "open-fold", "Work", "Notes" }, std::unexpected(QStringLiteral("open-fold takes one fold ID.")) },
        { { "hide-desktop" }, std::unexpected(QStringLiteral("hide-desktop takes one word: on or off.")) },
        { { "hide-desktop", "yes" }, std::unexpected(QStringLiteral("hide-desktop takes one word: on or off.")) },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ActionCommand::parse(c.arguments), c.command) << qPrintable(c.arguments.join(u' '));

    const QString help = CommandLine::helpText();
    // The runs of spaces belong to the expected text, so the column in which the descriptions
    // start is checked too.
    for (const char* line : { "brimcove action NAME [FOLD-ID]", "brimcove action open-fold FOLD-ID",
             "brimcove action hide-desktop on         Hide Desktop: Hide desktop icons and folds",
             "brimcove action hide-desktop off        Hide Desktop: Leave the desktop as it is" })
        EXPECT_TRUE(help.contains(QString::fromUtf8(line))) << line;
}

} // namespace
