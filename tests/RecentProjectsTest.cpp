/*
 * Checks the two kinds of line that share one settings text: recent paths behind a plus, and view
 * options as @name=value. AddRecentPath fills a list, FormatSettings and FormatViewSettings turn
 * list and options into text, and ParseSettings and ParseViewSettings each read the whole text
 * back, passing over the other's lines. What the list accepts, what is written and what can be
 * read back must therefore agree.
 */
#include "model/RecentProjects.h"

#include "model/ViewSettings.h"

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
    // With four paths held the list is full: E goes on top, the others move down by one and D, the
    // last, drops out.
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
    // False means the list was left alone: a known path in other case neither moves to the top nor
    // changes its stored spelling.
    EXPECT_FALSE(AddRecentPath(r.paths, r.count, "/P/ONE.KRO"));
    EXPECT_FALSE(AddRecentPath(r.paths, r.count, "/p/FOUR.kro"));
    EXPECT_EQ(r.Listed(), before);
}

TEST(RecentProjects, OnlyPlusLinesAreEntriesAndLineBreakCharactersAreRemoved)
{
    // The plus must be the very first character, so the leading space rules out the indented path.
    // The tab inside a path is dropped like the carriage return at its end, and the last entry
    // counts without a closing newline.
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

// A path holding a line break could never come back from the settings file
// as it went in: it is never listed, and the settings text leaves it out.
TEST(RecentProjects, PathsHoldingALineBreakAreNeitherListedNorWritten)
{
    Recent r;
    AddRecentPath(r.paths, r.count, "/p/a.kro");
    for (const char* p : {"/p/two\nlines.kro", "/p/carriage\rreturn.kro", "\n"})
        EXPECT_FALSE(AddRecentPath(r.paths, r.count, p)) << p;
    EXPECT_EQ(r.Listed(), Paths{"/p/a.kro"});

    // Filled by hand, since AddRecentPath would refuse the second and third. Written as it stands,
    // the second would read back as two entries, /p/b and /p/c.kro.
    RecentPaths held = {"/p/a.kro", "/p/b\n+/p/c.kro", "/p/d\r.kro", "/p/e.kro"};
    EXPECT_EQ(FormatSettings(held, 4), "+/p/a.kro\n+/p/e.kro\n");
}

// Lines up to the cap are read whole; longer ones are skipped whole, so a
// line without end costs no memory, and the lines after them still count.
TEST(RecentProjects, LinesLongerThanTheCapAreSkippedWhole)
{
    // The plus counts towards the cap: plus, slash and MaxSettingsLine - 2 letters make exactly
    // MaxSettingsLine characters, and the path below makes one more.
    const std::string fits = "/" + std::string(MaxSettingsLine - 2, 'f');
    const std::string over = "/" + std::string(MaxSettingsLine - 1, 'o');
    std::istringstream text("+" + fits + "\n+" + over + "\n+/p/after.kro\n+" + std::string(1 << 20, 'x') +
                            "\n+/p/last.kro");
    EXPECT_EQ(ParseSettings(text), (Paths{fits, "/p/after.kro", "/p/last.kro"}));

    Recent r;
    EXPECT_TRUE(AddRecentPath(r.paths, r.count, fits));
    EXPECT_FALSE(AddRecentPath(r.paths, r.count, over)) << "it could not be read back";
    std::istringstream written(FormatSettings(r.paths, r.count));
    EXPECT_EQ(ParseSettings(written), Paths{fits});
}

// --- The view options' lines --------------------------------------------------

TEST(ViewSettingsLines, RoundTripAndTheRecentListReadsPastThem)
{
    const ViewSettings view{7, false, true, false, false, true, false};
    const std::string lines = FormatViewSettings(view);
    EXPECT_EQ(lines, "@Zoom=7\n@MapGuide=0\n@MapGrid=1\n@MapBorder=0\n@CollisionVisible=0\n"
                     "@ShowDuplicateTiles=1\n@BrushViewScaled=0\n");
    Recent r;
    AddRecentPath(r.paths, r.count, "/p/a.kro");
    // The @ follows the plus here, so the line is still a path and not an option.
    AddRecentPath(r.paths, r.count, "/p/@b.kro");
    const std::string file = FormatSettings(r.paths, r.count) + lines;
    std::istringstream forRecent(file);
    EXPECT_EQ(ParseSettings(forRecent), (Paths{"/p/a.kro", "/p/@b.kro"}));
    std::istringstream forView(file);
    EXPECT_EQ(ParseViewSettings(forView), view);
}

TEST(ViewSettingsLines, WhatCannotBeReadKeepsTheStartingOption)
{
    struct Case {
        const char* text;
        ViewSettings want;
    };
    ViewSettings zoom5, gridOn;
    zoom5.Zoom = 5;
    gridOn.MapGrid = true;
    // A line that fails leaves the option alone, and of several good lines the last wins: 3 then 5
    // gives 5. Zooms 9, 0 and -1 are out of range, 5x has a trailing letter, and the grid switch
    // accepts 0 and 1 but neither 2 nor yes.
    const Case cases[] = {
        {"", ViewSettings{}},
        {"@Zoom=5\r\n", zoom5},
        {"@Zoom=9\n@Zoom=0\n@Zoom=-1\n@Zoom=5x\n@Zoom=\n@Zoom\n", ViewSettings{}},
        {"@MapGrid=2\n@MapGrid=yes\n+@MapGrid=1\n#MapGrid=1\n@Unknown=1\n", ViewSettings{}},
        {"@MapGrid=0\n@MapGrid=1\n", gridOn},
        {"@Zoom=3\n@Zoom=5\n", zoom5},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        EXPECT_EQ(ParseViewSettings(in), c.want) << c.text;
    }
}
