/*
 * Checks the wording of messages and search texts: several refused items share one message with a
 * count, and a single one is named.
 */
#include "FoldView/ItemCommands.h"

#include <gtest/gtest.h>

namespace
{

QUrl url(const char* name)
{
    return QUrl::fromLocalFile(QStringLiteral("/fold/") + QString::fromUtf8(name));
}

} // namespace

TEST(ItemCommands, RefusedOpensFlashOnce)
{
    // An empty list gives no text at all, so there is nothing to flash when every item opened.
    EXPECT_EQ(ItemCommands::didNotOpen({}), std::nullopt);
    EXPECT_EQ(
        ItemCommands::didNotOpen({ url("Report & Notes.pdf") }), QStringLiteral("“Report & Notes.pdf” Did Not Open"));
    EXPECT_EQ(ItemCommands::didNotOpen({ url("a"), url("b") }), QStringLiteral("2 Items Did Not Open"));
}

TEST(ItemCommands, SearchBarTexts)
{
    EXPECT_EQ(SearchTexts::count(0, 12), QStringLiteral("0 of 12"));
    EXPECT_EQ(SearchTexts::countSpoken(3, 12), QStringLiteral("3 of 12 items match"));
    EXPECT_EQ(SearchTexts::fieldName(QStringLiteral("Work")), QStringLiteral("Search Work"));
}
