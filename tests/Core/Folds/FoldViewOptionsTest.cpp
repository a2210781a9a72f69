/*
 * Checks that the stored names of view options turn into enum values by exact spelling and case,
 * and that unlisted names give std::nullopt.
 */
#include "Folds/FoldViewOptions.h"

#include <gtest/gtest.h>

namespace
{

TEST(FoldViewOptionsTest, StoredNamesRoundTripAndUnknownNamesGiveNothing)
{
    EXPECT_EQ(rawValue(FoldSort::dateModified), "dateModified");
    EXPECT_EQ(fromRawValue<FoldSort>("dateModified"), FoldSort::dateModified);
    EXPECT_EQ(fromRawValue<FoldTint>("gray"), FoldTint::gray);
    EXPECT_EQ(fromRawValue<FoldTint>("grey"), std::nullopt);
    EXPECT_EQ(fromRawValue<FoldViewStyle>("Icons"), std::nullopt);
    for (const auto& [tint, name] : FoldViewOption<FoldTint>::cases)
        EXPECT_EQ(fromRawValue<FoldTint>(name), tint);
    // The order of the table is fixed too, with none first and gray last.
    EXPECT_EQ(FoldViewOption<FoldTint>::cases.front().first, FoldTint::none);
    EXPECT_EQ(FoldViewOption<FoldTint>::cases.back().first, FoldTint::gray);
}

} // namespace
