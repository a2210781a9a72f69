#include "Shell/CommandLine.h"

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
        { { "brimcove" }, Request::run }, { { "brimcove", "--help" }, Request::help },
        { { "brimcove", "-h" }, Request::help }, { { "brimcove", "--version" }, Request::version },
        { { "brimcove", "-display", ":1", "-v" }, Request::version },
        { { "brimcove", "-platform", "xcb" }, Request::run },
        { { "brimcove", "--version", "--help" }, Request::version }, { { "brimcove", "--", "--help" }, Request::run },
        { { "--help" }, Request::run }, // the program's own name is never an option
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandLine::parse(c.arguments), c.request) << qPrintable(c.arguments.join(u' '));
}

} // namespace
