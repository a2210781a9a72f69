/*
 * Checks the steps that decide what a fold's frame shows. FoldFacts joins the list of folds with
 * the stored layouts, chooseFoldContent picks one kind of content from the state of the folder,
 * and FoldNotice turns that content into words when there are no items to browse. FoldSurface
 * works separately, from display preferences, tint and a drag in progress. All of them compute a
 * result from their arguments, so the tests need no files on disk and the paths do not have to
 * exist.
 */
#include "FoldView/FoldContent.h"
#include "FoldView/FoldFacts.h"
#include "FoldView/FoldNotice.h"
#include "FoldView/FoldSurface.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace
{

// The absent second member makes this a plain fold, which is looked up by its name.
Fold plain(const QString& name)
{
    return { QUrl::fromLocalFile(QStringLiteral("/home/me/Desktop/Brimcove/") + name), std::nullopt, name };
}

Fold portal(const QString& path)
{
    // Each call makes a new UUID, so a test has to refer to a portal through id() and cannot spell
    // out its key. The name is the last part of the path: "/srv/Projects" gives "Projects".
    return { QUrl::fromLocalFile(path), QUuid::createUuid(), path.section(QLatin1Char('/'), -1) };
}

} // namespace

TEST(FoldFactsTest, ListedFoldsTakeTheirLayoutAndUnlistedOnesKeepTheDefaults)
{
    const Fold work = plain(QStringLiteral("Work"));
    const Fold projects = portal(QStringLiteral("/srv/Projects"));
    // The true argument comes back below as collapsed. This and the values set next all differ
    // from the defaults, so a fact read from the wrong source shows up.
    FoldLayout layout = FoldLayout::make({}, true);
    layout.sort = FoldSort::kind;
    layout.style = FoldViewStyle::list;
    layout.iconSize = FoldIconSize::large;
    layout.tint = FoldTint::green;
    layout.nameHidden = true;
    // One layout under two keys covers the combinations: Work is listed without a layout, the
    // portal is listed with one, and Gone has a layout but no fold.
    const QMap<QString, FoldLayout> layouts { { QStringLiteral("Gone"), layout }, { projects.id(), layout } };

    const FoldFacts ofWork = FoldFacts::of(QStringLiteral("Work"), { work, projects }, layouts);
    // Stops the test here if the lookup fails, as the facts checked next would then describe no
    // fold.
    ASSERT_TRUE(ofWork.fold);
    EXPECT_EQ(ofWork.displayName, QStringLiteral("Work"));
    EXPECT_FALSE(ofWork.isPortal);
    EXPECT_EQ(ofWork.path, QStringLiteral("/home/me/Desktop/Brimcove/Work"));
    // No stored layout: the defaults.
    EXPECT_EQ(ofWork.sort, FoldSort::name);
    EXPECT_FALSE(ofWork.collapsed);
    EXPECT_EQ(ofWork.style, FoldViewStyle::icons);
    EXPECT_EQ(ofWork.iconSize, FoldIconSize::small);
    EXPECT_EQ(ofWork.tint, FoldTint::none);
    EXPECT_FALSE(ofWork.nameHidden);

    const FoldFacts ofPortal = FoldFacts::of(projects.id(), { work, projects }, layouts);
    EXPECT_TRUE(ofPortal.isPortal);
    EXPECT_EQ(ofPortal.path, QStringLiteral("/srv/Projects"));
    EXPECT_EQ(ofPortal.tint, FoldTint::green);

    // An identifier the model no longer lists still reads its stored layout.
    const FoldFacts gone = FoldFacts::of(QStringLiteral("Gone"), { work, projects }, layouts);
    EXPECT_FALSE(gone.fold);
    EXPECT_FALSE(gone.isPortal);
    EXPECT_EQ(gone.path, QString());
    // With no fold to ask, the identifier itself serves as the name and the path stays empty.
    EXPECT_EQ(gone.displayName, QStringLiteral("Gone"));
    EXPECT_TRUE(gone.collapsed);
    EXPECT_EQ(gone.sort, FoldSort::kind);
    EXPECT_EQ(gone.style, FoldViewStyle::list);
    EXPECT_EQ(gone.iconSize, FoldIconSize::large);
    EXPECT_TRUE(gone.nameHidden);
}

TEST(FoldSurfaceTest, OpacitiesAndBorderFollowContrastTransparencyTintAndDrops)
{
    using Border = FoldSurface::Border;
    struct Case {
        const char* what;
        DisplayPreferences display;
        FoldTint tint;
        bool dropTargeted;
        bool isPortal;
        // The first number is 0.35, or 1 under either display preference. The next two exist only
        // with a tint and rise from 0.08 and 0.18 to 0.14 and 0.3 with increased contrast, but not
        // with reduced transparency alone. The last is 2 with contrast or with a drag over a fold;
        // both together still give 2.
        FoldSurface expected;
    };
    // Neither preference is set here, so this is the baseline for the other rows.
    const DisplayPreferences plainDisplay;
    const DisplayPreferences contrast { .increaseContrast = true };
    const DisplayPreferences opaque { .reduceTransparency = true };
    const Case cases[] = {
        { "defaults", plainDisplay, FoldTint::none, false, false, { 0.35, {}, {}, Border::separator, 1 } },
        { "tinted", plainDisplay, FoldTint::red, false, false, { 0.35, 0.08, 0.18, Border::separator, 1 } },
        { "increase contrast", contrast, FoldTint::red, false, false, { 1, 0.14, 0.3, Border::separator, 2 } },
        { "reduce transparency alone", opaque, FoldTint::blue, false, false, { 1, 0.08, 0.18, Border::separator, 1 } },
        { "drag over a fold", plainDisplay, FoldTint::none, true, false, { 0.35, {}, {}, Border::accent, 2 } },
        { "drag over a fold with contrast", contrast, FoldTint::none, true, false, { 1, {}, {}, Border::accent, 2 } },
        { "drag over a portal", plainDisplay, FoldTint::none, true, true, { 0.35, {}, {}, Border::separator, 1 } },
        { "drag over a portal with contrast", contrast, FoldTint::gray, true, true,
            { 1, 0.14, 0.3, Border::separator, 2 } },
    };
    // A drag over a portal has to look the same as no drag, so the drop flag must be ignored there
    // for both border colour and width.
    for (const Case& c : cases)
        EXPECT_EQ(FoldSurface::of(c.display, c.tint, c.dropTargeted, c.isPortal), c.expected) << c.what;
}

TEST(FoldContentTest, TheFirstApplyingCaseWins)
{
    using K = PortalState::Kind;
    struct Case {
        const char* what;
        // In order: the state of a portal, absent for a plain fold; whether it is listed as
        // misplaced; whether reading failed; and the number of items.
        FoldContentInputs inputs;
        FoldContent expected;
    };
    // Rows set several inputs at once to pin down the order. Denied wins over a read problem and 3
    // items, and a read problem wins over 4 items. Misplaced counts only while the portal is
    // unavailable: once it is available, the item count decides, 2 giving the browser and 0 the
    // empty text.
    const Case cases[] = {
        { "denied beats a problem", { K::denied, false, true, 3 }, FoldContent::denied },
        { "unavailable and misplaced", { K::unavailable, true, false, 0 }, FoldContent::misplaced },
        { "unavailable", { K::unavailable, false, false, 0 }, FoldContent::missing },
        { "available again while still listed as misplaced", { K::available, true, false, 2 }, FoldContent::browser },
        { "an available empty portal", { K::available, true, false, 0 }, FoldContent::empty },
        { "a read problem despite items", { std::nullopt, false, true, 4 }, FoldContent::unreadable },
        { "items", { std::nullopt, false, false, 1 }, FoldContent::browser },
        { "no items", { std::nullopt, false, false, 0 }, FoldContent::empty },
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseFoldContent(c.inputs), c.expected) << c.what;
}

TEST(FoldNoticeTest, EachNoticeSaysWhyWithThePathAsGiven)
{
    // The path contains markup characters, and the notices have to carry them unchanged, neither
    // escaped nor stripped.
    const QString path = QStringLiteral("/srv/<b>Work</b>");
    const auto denied = FoldNotice::of(FoldContent::denied, path, {});
    // The optional has to hold a notice before it is dereferenced below, so a failure must end the
    // test at this point.
    ASSERT_TRUE(denied);
    EXPECT_EQ(denied->symbol, QStringLiteral("lock"));
    EXPECT_EQ(denied->title, QStringLiteral("Access Denied"));
    EXPECT_EQ(denied->detail,
        QStringLiteral("Brimcove is not allowed to read /srv/<b>Work</b>. Check the folder’s permissions in your file "
                       "manager, then try again."));
    EXPECT_TRUE(denied->offersRetry);

    const auto misplaced = FoldNotice::of(FoldContent::misplaced, path, {});
    ASSERT_TRUE(misplaced);
    EXPECT_EQ(misplaced->symbol, QStringLiteral("questionmark.folder"));
    EXPECT_EQ(misplaced->title, QStringLiteral("Folder Unavailable"));
    EXPECT_EQ(
        misplaced->detail, QStringLiteral("This folder is now part of the Desktop, so it can't be shown as a portal."));
    // Reading again would not move the folder out of the Desktop, so no retry is offered, unlike
    // for denied access.
    EXPECT_FALSE(misplaced->offersRetry);

    const auto missing = FoldNotice::of(FoldContent::missing, path, {});
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->title, QStringLiteral("Folder Unavailable"));
    EXPECT_EQ(missing->detail,
        QStringLiteral("/srv/<b>Work</b> is missing or its volume is not connected. Its files appear here again when "
                       "it returns."));

    const QString problem = QStringLiteral("The folder “Work” could not be read: Input/output error.");
    const auto unreadable = FoldNotice::of(FoldContent::unreadable, path, problem);
    ASSERT_TRUE(unreadable);
    EXPECT_EQ(unreadable->symbol, QStringLiteral("exclamationmark.triangle"));
    EXPECT_EQ(unreadable->title, QStringLiteral("This Folder Cannot Be Read"));
    // The problem text is the entire detail; the path is not added to it.
    EXPECT_EQ(unreadable->detail, problem);

    // Both of these give no notice. An empty fold uses emptyText instead, whose flag switches from
    // the hint about dragging files to the plain statement about a folder.
    EXPECT_FALSE(FoldNotice::of(FoldContent::browser, path, {}));
    EXPECT_FALSE(FoldNotice::of(FoldContent::empty, path, {}));
    EXPECT_EQ(FoldNotice::emptyText(false), QStringLiteral("Drag files here to keep them in this fold."));
    EXPECT_EQ(FoldNotice::emptyText(true), QStringLiteral("This folder is empty."));
}
