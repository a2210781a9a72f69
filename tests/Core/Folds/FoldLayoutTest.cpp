/*
 * Checks the saved layout of a fold and the rules that depend on screens and folder identity. The
 * JSON tests go from text to a layout and back, and pin the exact text as well as what is refused.
 * The others are tables over pure functions: the key that names a set of screens, whether a header
 * can still be reached with the pointer, and which folders were renamed, judged by inode.
 */
#include "Folds/FoldLayout.h"
#include "Folds/DisplayLayout.h"
#include "Folds/FoldIdentity.h"

#include <gtest/gtest.h>

#include <limits>

#include <nlohmann/json.hpp>

namespace
{

using JsonDecoding::Json;

// A failure to parse and a failure to build the layout come back through the same error, so a test
// that expects failure does not tell which of the two steps refused the text.
JsonDecoding::Decoded<FoldLayout> decode(const char* text)
{
    const auto json = JsonDecoding::parse(text);
    if (!json)
        return std::unexpected(json.error());
    return FoldLayout::fromJson(*json);
}

// Returns the written text itself, so comparisons also pin member order and the way numbers are
// spelt.
std::string encoded(const FoldLayout& layout)
{
    return JsonDecoding::text(layout.toJson()).toStdString();
}

TEST(FoldLayoutJsonTest, FrameAndCollapsedAloneRoundTripExactly)
{
    const char* text = R"({"frame":[[10,20],[300,400]],"collapsed":false})";
    const auto layout = decode(text);
    ASSERT_TRUE(layout) << layout.error().toStdString();
    EXPECT_EQ(*layout, FoldLayout::make(Rect { 10, 20, 300, 400 }, false));
    EXPECT_FALSE(
        layout->sort || layout->displays || layout->style || layout->iconSize || layout->tint || layout->nameHidden);
    // Exact text means that whole coordinates are written as 10 and not 10.0, and that unset
    // options leave no member behind.
    EXPECT_EQ(encoded(*layout), text);
}

TEST(FoldLayoutJsonTest, EveryMemberIsWrittenInItsOrder)
{
    // The options are set in a different order from the one expected in the text, so the output
    // order has to come from the writer. Setting nameHidden to false also shows that a false
    // option is written, unlike an unset one.
    FoldLayout layout = FoldLayout::make(Rect { -12.5, 0.25, 320, 240 }, true);
    layout.tint = FoldTint::gray;
    layout.nameHidden = false;
    layout.iconSize = FoldIconSize::large;
    layout.style = FoldViewStyle::list;
    layout.sort = FoldSort::dateModified;
    layout.displays = QMap<QString, Rect> { { QStringLiteral("0,0,1512,982"), Rect { 1, 2, 3, 4 } } };
    const std::string text = R"({"frame":[[-12.5,0.25],[320,240]],"collapsed":true,"sort":"dateModified",)"
                             R"("displays":{"0,0,1512,982":[[1,2],[3,4]]},"style":"list","iconSize":"large",)"
                             R"("tint":"gray","nameHidden":false})";
    EXPECT_EQ(encoded(layout), text);
    EXPECT_EQ(decode(text.c_str()), layout);
}

TEST(FoldLayoutJsonTest, ReadingIgnoresUnknownMembersNullsAndExtraNumbers)
{
    // A null option counts as absent, and only the first two numbers of the first two pairs are
    // read: [[1,2,99],[3,4,99],[5]] becomes 1, 2, 3, 4. What was ignored is lost when the layout
    // is written again.
    const auto layout = decode(R"({"nameHidden":null,"extra":[1],"collapsed":true,)"
                               R"("frame":[[1,2,99],[3,4,99],[5]],"tint":"blue"})");
    ASSERT_TRUE(layout) << layout.error().toStdString();
    FoldLayout expected = FoldLayout::make(Rect { 1, 2, 3, 4 }, true);
    expected.tint = FoldTint::blue;
    EXPECT_EQ(*layout, expected);
    EXPECT_EQ(encoded(*layout), R"({"frame":[[1,2],[3,4]],"collapsed":true,"tint":"blue"})");
}

TEST(FoldLayoutJsonTest, MalformedLayoutsDoNotDecode)
{
    // Frame and collapsed are required; an option may be missing, but one with a wrong type or an
    // unknown word fails the whole layout. Words are matched exactly, so "Name" and "grey" fail.
    // 1e400 does not fit a double, while 1e300, -1000001 and 2e6 do and are refused for their
    // size, in the frame as in the display entries.
    const char* cases[] = {
        R"({"collapsed":false})",
        R"({"frame":[[0,0],[1,1]]})",
        R"({"frame":[[0,0],[1,1]],"collapsed":"false"})",
        R"({"frame":[[0,0],[1,1]],"collapsed":0})",
        R"({"frame":[[0,0]],"collapsed":false})",
        R"({"frame":[[0,0],[1]],"collapsed":false})",
        R"({"frame":[[0,"0"],[1,1]],"collapsed":false})",
        R"({"frame":{"x":0},"collapsed":false})",
        R"({"frame":[[0,0],[1,1]],"collapsed":false,"tint":"grey"})",
        R"({"frame":[[0,0],[1,1]],"collapsed":false,"sort":"Name"})",
        R"({"frame":[[0,0],[1,1]],"collapsed":false,"style":1})",
        R"({"frame":[[0,0],[1,1]],"collapsed":false,"iconSize":"huge"})",
        R"({"frame":[[0,0],[1,1]],"collapsed":false,"nameHidden":"yes"})",
        R"({"frame":[[0,0],[1,1]],"collapsed":false,"displays":[]})",
        R"({"frame":[[0,0],[1,1]],"collapsed":false,"displays":{"k":[[0,0]]}})",
        R"({"frame":[[1e400,0],[1,1]],"collapsed":false})",
        R"({"frame":[[0,0],[1,1]],"collapsed":false,"displays":{"k":[[0,0],[-1e400,1]]}})",
        R"({"frame":[[0,0],[1e300,1]],"collapsed":false})",
        R"({"frame":[[0,-1000001],[1,1]],"collapsed":false})",
        R"({"frame":[[0,0],[1,1]],"collapsed":false,"displays":{"k":[[0,0],[1,2e6]]}})",
        R"([])",
    };
    for (const char* text : cases)
        EXPECT_FALSE(decode(text)) << text;

    // JSON text has no spelling for infinity or NaN, so these values are put straight into a JSON
    // tree and reach fromJson without the parser.
    const double nonFinite[] = { std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() };
    for (double value : nonFinite) {
        // The outer braces become an object because each pair starts with a string; the inner
        // arrays are spelt out.
        const Json json = { { "frame", Json::array({ Json::array({ 0, 0 }), Json::array({ value, 1 }) }) },
            { "collapsed", false } };
        EXPECT_FALSE(FoldLayout::fromJson(json)) << value;
    }
}

TEST(FoldLayoutTest, DisplaysAbsentDiffersFromEmpty)
{
    // The display map is optional, and the difference between no map and an empty one must survive
    // writing: only the second produces a "displays" member.
    FoldLayout absent = FoldLayout::make(Rect { 0, 0, 1, 1 }, false);
    FoldLayout empty = absent;
    empty.displays.emplace();
    EXPECT_NE(absent, empty);
    EXPECT_EQ(encoded(empty), R"({"frame":[[0,0],[1,1]],"collapsed":false,"displays":{}})");
}

TEST(FoldLayoutTest, RecordSetsTheFrameAndKeepsOneEntryPerConfiguration)
{
    FoldLayout layout = FoldLayout::make(Rect { 0, 0, 100, 100 }, true);
    layout.tint = FoldTint::red;
    const QString one = QStringLiteral("0,0,1512,982");
    const QString two = QStringLiteral("0,0,1512,982|1512,-200,1920,1080");

    // The first record has to create the map as well as the entry, since a new layout has none.
    layout.record(Rect { 1, 1, 200, 200 }, one);
    EXPECT_EQ(layout.frame, (Rect { 1, 1, 200, 200 }));
    EXPECT_EQ(layout.displays, (QMap<QString, Rect> { { one, Rect { 1, 1, 200, 200 } } }));

    // The same key replaces its entry, so moving a fold about on one set of screens does not make
    // the map grow.
    layout.record(Rect { 2, 2, 200, 200 }, one);
    EXPECT_EQ(layout.displays, (QMap<QString, Rect> { { one, Rect { 2, 2, 200, 200 } } }));

    // The frame follows the latest record, while the entry of the other configuration stays at 2,
    // 2 for when those screens return.
    layout.record(Rect { 3, 3, 50, 50 }, two);
    EXPECT_EQ(layout.frame, (Rect { 3, 3, 50, 50 }));
    EXPECT_EQ(
        layout.displays, (QMap<QString, Rect> { { one, Rect { 2, 2, 200, 200 } }, { two, Rect { 3, 3, 50, 50 } } }));
    EXPECT_TRUE(layout.collapsed);
    EXPECT_EQ(layout.tint, FoldTint::red);
}

TEST(DisplayLayoutTest, ConfigurationKeys)
{
    const Rect laptop { 0, 0, 1512, 982 };
    const Rect external { 1512, -200, 1920, 1080 };
    // Coordinates are rounded with halves going away from zero: 1511.5 gives 1512, -0.5 gives -1
    // and -2.5 gives -3. The parts are then sorted as text, which is why 1512 comes before 800.
    // Sorting makes the key independent of the order in which the screens are listed.
    const struct {
        QList<Rect> screens;
        const char* key;
    } cases[] = {
        { {}, "" },
        { { laptop }, "0,0,1512,982" },
        { { laptop, external }, "0,0,1512,982|1512,-200,1920,1080" },
        { { external, laptop }, "0,0,1512,982|1512,-200,1920,1080" },
        { { Rect { 1511.5, 0, 10, 10 } }, "1512,0,10,10" },
        { { Rect { -0.5, 0, 10, 10 } }, "-1,0,10,10" },
        { { Rect { 2.5, -2.5, 0.49, -0.4 } }, "3,-3,0,0" }, // no "-0" for a small negative height
        { { Rect { 800, 0, 10, 10 }, Rect { 1512, 0, 10, 10 } }, "1512,0,10,10|800,0,10,10" },
        { { Rect { 5, 0, 10, 10 }, Rect { -5, 0, 10, 10 } }, "-5,0,10,10|5,0,10,10" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(DisplayLayout::configurationKey(c.screens).toStdString(), c.key) << c.key;
}

TEST(DisplayLayoutTest, HeaderReachability)
{
    const Rect left { 0, 0, 1000, 800 };
    const Rect right { 1000, 0, 1000, 800 };
    // Here y grows upwards, so the header is the top strip of the frame. With y 586 and height 200
    // a 40 point header spans 746 to 786, and a screen ending at 764 shows 18 points of it, which
    // is enough; one point higher is not. Across, 44 points are needed, or the whole width of a
    // narrower frame. One screen has to satisfy both alone: 43 points on each of two do not add
    // up.
    const struct {
        const char* what;
        Rect frame;
        double header;
        QList<Rect> screens;
        bool reachable;
    } cases[] = {
        { "no screens", { 100, 100, 300, 300 }, 40, {}, false },
        { "header on screen", { 100, 100, 300, 300 }, 40, { left }, true },
        { "narrow frame needs only its width", { 10, 100, 30, 300 }, 40, { left }, true },
        { "header above the screen, body on it", { 100, 700, 200, 300 }, 40, { left }, false },
        { "short frame fully on screen", { 100, 790, 200, 10 }, 40, { left }, true },
        { "short frame half on screen", { 100, 795, 200, 10 }, 40, { left }, false },
        { "18 points of the header on screen", { 100, 586, 200, 200 }, 40, { Rect { 0, 0, 1000, 764 } }, true },
        { "17 points of the header on screen", { 100, 587, 200, 200 }, 40, { Rect { 0, 0, 1000, 764 } }, false },
        { "43 points on each of two screens", { 957, 100, 86, 300 }, 40, { left, right }, false },
        { "44 points on the left screen", { 956, 100, 86, 300 }, 40, { left, right }, true },
        { "touching the top edge", { 100, 800, 200, 40 }, 40, { left }, false },
        { "second screen holds it", { 1100, 100, 200, 200 }, 40, { left, right }, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(DisplayLayout::isReachable(c.frame, c.header, c.screens), c.reachable) << c.what;
}

TEST(FoldIdentityTest, RenamesFollowInodesOfVanishedNames)
{
    using Ids = QMap<QString, quint64>;
    using Renames = QMap<QString, QString>;
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    // A rename needs an old name that is gone and a new name, not known before, with the same
    // inode. So A is no rename while a folder called A still exists, even with another inode, and
    // B cannot take over A's inode if B was there already.
    const struct {
        const char* what;
        Ids previous;
        Ids current;
        Renames expected;
    } cases[] = {
        { "renamed", { { s("Inbox"), 1 } }, { { s("Mail"), 1 } }, { { s("Inbox"), s("Mail") } } },
        { "old name still present", { { s("A"), 1 } }, { { s("A"), 2 }, { s("B"), 1 } }, {} },
        { "other inode", { { s("A"), 1 } }, { { s("B"), 2 } }, {} },
        { "nothing remembered", {}, { { s("B"), 1 } }, {} },
        { "two vanished names, one inode", { { s("A"), 1 }, { s("C"), 1 } }, { { s("B"), 1 } },
            { { s("A"), s("B") }, { s("C"), s("B") } } },
        { "unchanged names are no renames", { { s("A"), 1 }, { s("B"), 2 } }, { { s("B"), 2 }, { s("C"), 1 } },
            { { s("A"), s("C") } } },
        { "a kept name's inode is not taken", { { s("A"), 1 }, { s("B"), 1 } }, { { s("B"), 1 } }, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FoldIdentity::renames(c.previous, c.current), c.expected) << c.what;
}

} // namespace
