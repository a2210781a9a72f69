/*
 * Checks the texts of a panel header: the one-line status, its labels and its help tags. The
 * status is chosen by rank. A flash comes first, then a drop refusal, a portal that cannot be
 * shown and the Esc hint, and only when none of them applies is the line composed from portal,
 * count and sort. The inputs are plain records, so a test sets the fields it needs and leaves the
 * rest at their defaults.
 */
#include "FoldView/FoldStatus.h"
#include "FoldView/HeaderTexts.h"

#include <gtest/gtest.h>

TEST(FoldStatusTest, TheFirstApplyingRowWins)
{
    using K = PortalState::Kind;
    // Every row below sets everything that would win after it, so a wrong order shows.
    const FoldStatusInputs all { .flash = QStringLiteral("“a.txt” Did Not Open"),
        .refusingDrop = true,
        .portalState = K::unavailable,
        .foldsRaised = true,
        .isKey = true,
        .itemCount = 5,
        .isPortal = true };
    struct Case {
        const char* what;
        FoldStatusInputs inputs;
        QString expected;
    };
    // Works on a copy, so every case starts again from the full set and has to clear all the rows
    // that rank above the one it expects.
    auto without = [&](auto change) {
        FoldStatusInputs inputs = all;
        change(inputs);
        return inputs;
    };
    const Case cases[] = {
        { "flash", all, QStringLiteral("“a.txt” Did Not Open") },
        { "drop refusal", without([](auto& i) { i.flash.reset(); }), QStringLiteral("Does Not Accept Drops") },
        { "unavailable", without([](auto& i) {
             i.flash.reset();
             i.refusingDrop = false;
         }),
            QStringLiteral("Unavailable") },
        { "no access", without([](auto& i) {
             // Unavailable and No Access come from the same field, so this case replaces the state
             // where the others clear it.
             i.flash.reset();
             i.refusingDrop = false;
             i.portalState = K::denied;
         }),
            QStringLiteral("No Access") },
        { "raised and key", without([](auto& i) {
             // An available portal has no message of its own, which lets the Esc hint through.
             i.flash.reset();
             i.refusingDrop = false;
             i.portalState = K::available;
         }),
            QStringLiteral("Esc Sends Folds Back") },
        { "raised but another panel is key", without([](auto& i) {
             i.flash.reset();
             i.refusingDrop = false;
             i.portalState = K::available;
             // The hint needs both flags. The folds are still raised here, yet the line falls
             // through to the composed status.
             i.isKey = false;
         }),
            QStringLiteral("Portal \u00B7 5 items") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(foldStatus(c.inputs), c.expected) << c.what;
}

TEST(FoldStatusTest, TheComposedStatusCountsPortalAndSort)
{
    struct Case {
        qsizetype items;
        QString search;
        qsizetype arranged;
        bool isPortal;
        FoldSort sort;
        QString expected;
    };
    // The parts come in a fixed order: portal, count, sort. Sorting by name is not mentioned. With
    // a search the count reads "2 of 5 items", and singular or plural follows the total and not
    // the matches, hence "0 of 1 item".
    const Case cases[] = {
        { 5, {}, 5, false, FoldSort::name, QStringLiteral("5 items") },
        { 1, {}, 1, false, FoldSort::name, QStringLiteral("1 item") },
        { 0, {}, 0, false, FoldSort::name, QStringLiteral("0 items") },
        { 5, {}, 5, true, FoldSort::kind, QStringLiteral("Portal \u00B7 5 items \u00B7 by Kind") },
        { 5, QStringLiteral("re"), 2, false, FoldSort::dateModified, QStringLiteral("2 of 5 items \u00B7 by Date") },
        { 1, QStringLiteral("zzz"), 0, false, FoldSort::name, QStringLiteral("0 of 1 item") },
        // A lone blank is a search for the count, although the filter lets everything through.
        { 12, QStringLiteral(" "), 12, false, FoldSort::name, QStringLiteral("12 of 12 items") },
        { 3, QStringLiteral("a"), 1, true, FoldSort::name, QStringLiteral("Portal \u00B7 1 of 3 items") },
    };
    for (const Case& c : cases) {
        // The fields of the higher ranks are not set, so the result is the composed line.
        const FoldStatusInputs inputs { .itemCount = c.items,
            .search = c.search,
            .arrangedCount = c.arranged,
            .isPortal = c.isPortal,
            .sort = c.sort };
        EXPECT_EQ(foldStatus(inputs), c.expected) << c.expected.toStdString();
    }
}

TEST(HeaderTextsTest, LabelsAndHelpTags)
{
    // The first argument says whether the panel is collapsed, and the text names what a click will
    // do, not the present state.
    EXPECT_EQ(HeaderTexts::chevronLabel(true, QStringLiteral("Work")), QStringLiteral("Expand Work"));
    EXPECT_EQ(HeaderTexts::chevronLabel(false, QStringLiteral("Work")), QStringLiteral("Collapse Work"));
    EXPECT_EQ(HeaderTexts::chevronHelp(true, false), QStringLiteral("Expand"));
    // The second argument adds the line about Esc below the action.
    EXPECT_EQ(HeaderTexts::chevronHelp(false, true), QStringLiteral("Collapse\nEsc sends folds back"));
    EXPECT_EQ(HeaderTexts::portalHelp(QStringLiteral("/Volumes/Work/Projects")),
        QStringLiteral("Shows \u201CProjects\u201D\nin /Volumes/Work"));
    // A folder directly under the root must still name its parent, as "/" and not as an empty
    // path.
    EXPECT_EQ(HeaderTexts::portalHelp(QStringLiteral("/Projects")), QStringLiteral("Shows \u201CProjects\u201D\nin /"));
    EXPECT_EQ(
        HeaderTexts::titleLabel(QStringLiteral("Work"), QStringLiteral("5 items")), QStringLiteral("Work, 5 items"));
    EXPECT_EQ(HeaderTexts::renamePlaceholder(true), QStringLiteral("Portal Name"));
    EXPECT_EQ(HeaderTexts::renamePlaceholder(false), QStringLiteral("Fold Name"));
    // A portal's draft starts empty, while a fold's starts with its current name.
    EXPECT_EQ(HeaderTexts::renameDraft(true, QStringLiteral("Work")), QString());
    EXPECT_EQ(HeaderTexts::renameDraft(false, QStringLiteral("Work")), QStringLiteral("Work"));
}
