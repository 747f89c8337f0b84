#include "model/RecentProjects.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

struct Recent {
    RecentPaths paths;
    int count = 0;

    std::vector<std::string> Listed() const { return {paths.begin(), paths.begin() + count}; }
};

using Paths = std::vector<std::string>;

} // namespace

TEST(RecentProjects, ListFillsInOrderThenNewPathsGoOnTop)
{
    Recent r;
    EXPECT_TRUE(AddRecentPath(r.paths, r.count, "A"));
    EXPECT_EQ(r.Listed(), Paths{"A"});
    for (const char* p : {"B", "C", "D"})
        EXPECT_TRUE(AddRecentPath(r.paths, r.count, p));
    EXPECT_EQ(r.Listed(), (Paths{"A", "B", "C", "D"}));
    EXPECT_TRUE(AddRecentPath(r.paths, r.count, "E"));
    EXPECT_EQ(r.Listed(), (Paths{"E", "A", "B", "C"}));
    EXPECT_EQ(r.count, 4);
}

TEST(RecentProjects, PathDifferingOnlyInCaseChangesNothing)
{
    Recent r;
    for (const char* p : {"/p/One.kro", "/p/two.kro", "/p/three.kro", "/p/four.kro"})
        AddRecentPath(r.paths, r.count, p);
    const Paths before = r.Listed();
    EXPECT_FALSE(AddRecentPath(r.paths, r.count, "/P/ONE.KRO"));
    EXPECT_FALSE(AddRecentPath(r.paths, r.count, "/p/FOUR.kro"));
    EXPECT_EQ(r.Listed(), before);
}

TEST(RecentProjects, OnlyPlusLinesAreEntriesAndLineBreakCharactersAreRemoved)
{
    std::istringstream text("#comment\n;other\n@at\n\nplain line\n +/p/indented.kro\n+/p/a\tb.kro\r\n+/p/c.kro");
    EXPECT_EQ(ParseSettings(text), (Paths{"/p/ab.kro", "/p/c.kro"}));
}

TEST(RecentProjects, SettingsTextHoldsOnePlusLinePerEntryInOrder)
{
    Recent r;
    for (const char* p : {"/p/a.kro", "/p/b.kro", "/p/c.kro"})
        AddRecentPath(r.paths, r.count, p);
    const std::string text = FormatSettings(r.paths, r.count);
    EXPECT_EQ(text, "+/p/a.kro\n+/p/b.kro\n+/p/c.kro\n");
    std::istringstream in(text);
    EXPECT_EQ(ParseSettings(in), r.Listed());
}
