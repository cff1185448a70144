/*
 * Checks a parser for filter texts that list descriptions and patterns in turn, separated by bars.
 * Parse fills an entry list, and ToString, ToQtFilters and Matches all work from that list. Entry
 * numbers count from 0.
 */
#include "platform/file_filter.h"

#include <gtest/gtest.h>

namespace pagemoor {
namespace {

TEST(FileFilter, ParsesPairsUpToTheClosingBars) {
    const FileFilter filter =
        FileFilter::Parse("Album files (*.abm)|*.abm|All Files (*.*)|*.*||ignored|*.x|");
    ASSERT_EQ(filter.entries().size(), 2u);
    EXPECT_EQ(filter.entries()[0], (FileFilterEntry{"Album files (*.abm)", {"*.abm"}}));
    EXPECT_EQ(filter.entries()[1], (FileFilterEntry{"All Files (*.*)", {"*.*"}}));
    EXPECT_EQ(filter.ToString(), "Album files (*.abm)|*.abm|All Files (*.*)|*.*||");
}

// Blanks around a pattern are dropped, so " *.png" becomes "*.png", while letter case is kept.
TEST(FileFilter, SplitsSeveralPatterns) {
    const FileFilter filter = FileFilter::Parse("Pictures|*.jpg;*.JPEG; *.png||");
    ASSERT_EQ(filter.entries().size(), 1u);
    EXPECT_EQ(filter.entries()[0].patterns, (QStringList{"*.jpg", "*.JPEG", "*.png"}));
}

TEST(FileFilter, MalformedTextsGiveWhatIsComplete) {
    EXPECT_TRUE(FileFilter::Parse("").isEmpty());
    EXPECT_TRUE(FileFilter::Parse("||").isEmpty());
    EXPECT_TRUE(FileFilter::Parse("Only a description").isEmpty());
    // "B" has no pattern part, so just the pair before it counts.
    EXPECT_EQ(FileFilter::Parse("A|*.a|B").entries().size(), 1u);
    // " ; " splits into two blank patterns; with both dropped, the pair gives no entry.
    EXPECT_TRUE(FileFilter::Parse("Empty patterns| ; ||").isEmpty());
}

TEST(FileFilter, QtFiltersCarryExactlyThePatterns) {
    const FileFilter filter =
        FileFilter::Parse("Album files (*.abm)|*.abm|All Files (*.*)|*.*|Pictures|*.jpg;*.png|"
                          "Bitmaps (*.bmp;*.dib)|*.bmp;*.dib||");
    // Patterns already in the description are not repeated, and "*.*" turns into "*" so that Qt
    // also shows names without a dot.
    EXPECT_EQ(filter.ToQtFilters(),
              (QStringList{"Album files (*.abm)", "All Files (*)", "Pictures (*.jpg *.png)",
                           "Bitmaps (*.bmp *.dib)"}));
}

TEST(FileFilter, MatchesNamesLikeTheOriginalDialogs) {
    const FileFilter filter = FileFilter::Parse("Album|*.abm|All|*.*||");
    EXPECT_TRUE(filter.Matches(0, "trip.abm"));
    EXPECT_TRUE(filter.Matches(0, "TRIP.ABM"));
    EXPECT_FALSE(filter.Matches(0, "trip.abm.bak"));
    EXPECT_TRUE(filter.Matches(1, "README"));  // "*.*" takes names without a dot too
    // Index 2 is one past the last entry and matches nothing.
    EXPECT_FALSE(filter.Matches(2, "trip.abm"));
}

}  // namespace
}  // namespace pagemoor
