#include "Shell/CommandLine.h"
#include "Shell/ActionCommand.h"

#include <gtest/gtest.h>

namespace
{

TEST(CommandLineTest, OwnOptionsAreFoundAndTheToolkitsPassThrough)
{
    using CommandLine::Request;
    const struct {
        QStringList arguments;
        Request request;
    } cases[] = {
        { { "brimcove" }, Request::run },
        { { "brimcove", "--help" }, Request::help },
        { { "brimcove", "-h" }, Request::help },
        { { "brimcove", "--version" }, Request::version },
        { { "brimcove", "-display", ":1", "-v" }, Request::version },
        { { "brimcove", "-platform", "xcb" }, Request::run },
        { { "brimcove", "--version", "--help" }, Request::version },
        { { "brimcove", "--", "--help" }, Request::run },
        { { "--help" }, Request::run }, // the program's own name is never an option
        { { "brimcove", "action", "toggle-desktop-icons" }, Request::action },
        { { "brimcove", "action" }, Request::action },
        { { "brimcove", "action", "--help" }, Request::help },
        { { "brimcove", "action", "open-fold", "--version" }, Request::action }, // a fold's own name
        { { "brimcove", "--version", "action" }, Request::version },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandLine::parse(c.arguments), c.request) << qPrintable(c.arguments.join(u' '));
}

TEST(CommandLineTest, AnActionIsReadWithWhatItTakes)
{
    using ActionCommand::Command, ActionCommand::FocusHiding, ActionCommand::ListFolds;
    using Run = ActionCommand::Run;
    const struct {
        QStringList arguments;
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
    for (const char* line : { "brimcove action NAME [FOLD-ID]", "brimcove action open-fold FOLD-ID",
             "brimcove action hide-desktop on         Hide Desktop: Hide desktop icons and folds",
             "brimcove action hide-desktop off        Hide Desktop: Leave the desktop as it is" })
        EXPECT_TRUE(help.contains(QString::fromUtf8(line))) << line;
}

} // namespace
