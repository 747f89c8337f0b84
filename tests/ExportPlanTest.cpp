// Which maps and tile sets karo-export writes, to which files, and what it
// refuses; the --list lines.

#include "cli/ExportPlan.h"
#include "support/ProjectFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

/// Maps and tile sets whose names meet every rule of the plan: a name two
/// maps share, names that make one identifier, names equal but for case,
/// a map and a tile set of one name.
ProjectContents Project()
{
    // Positions matter, as a planned export carries its index: "twin" is at 3 and 5, "2nd map-x"
    // at 6, the tile set "caves" at 2.
    ProjectContents project;
    for (const char* name : {"level1", "a b", "a_b", "twin", "Forest", "twin", "2nd map-x"})
        project.Maps.push_back(MakeGrid(name, 2, 1));
    project.Brushes.push_back(MakeGrid("brush", 1, 1));
    project.TileSets.push_back(MakeTileSet("forest", 8, 8, 2, 1));
    project.TileSets.push_back(MakeTileSet("level1", 8, 8, 1, 1));
    project.TileSets.push_back(MakeTileSet("caves", 16, 8, 3, 1));
    return project;
}

ExportArguments Asking(std::vector<std::string> maps, std::vector<std::string> tileSets, bool all = false,
                       std::string outputDir = "gen")
{
    ExportArguments a;
    a.project = "world.kro";
    a.outputDir = std::move(outputDir);
    a.maps = std::move(maps);
    a.tileSets = std::move(tileSets);
    a.all = all;
    return a;
}

/// The plan's exports as "map 0 level1 gen/level1.c gen/level1.h", one a line.
std::string Described(const ExportPlan& plan)
{
    std::string text;
    for (const PlannedExport& e : plan.exports)
        text += std::string(e.kind == ExportItemKind::Map ? "map " : "tiles ") + std::to_string(e.index) + " " +
                e.identifier + " " + e.sourcePath + " " + e.headerPath + "\n";
    return text;
}

} // namespace

TEST(ExportPlan, AllTakesEveryMapThenEveryTileSetInFileOrder)
{
    ProjectContents project;
    project.Maps = {MakeGrid("b map", 1, 1), MakeGrid("a map", 1, 1)};
    // The brush must not turn up among the four exports, though MakeGrid builds it just as it does
    // the maps.
    project.Brushes = {MakeGrid("brush", 1, 1)};
    project.TileSets = {MakeTileSet("z", 8, 8, 1, 1), MakeTileSet("y", 8, 8, 1, 1)};
    // Names given along with all add nothing: "a map" and "y" are still exported once each.
    const ExportPlan plan = PlanExports(project, Asking({"a map"}, {"y"}, true));
    ASSERT_TRUE(plan.ok) << plan.error;
    EXPECT_EQ(Described(plan), "map 0 b_map gen/b_map.c gen/b_map.h\n"
                               "map 1 a_map gen/a_map.c gen/a_map.h\n"
                               "tiles 0 z gen/z.c gen/z.h\n"
                               "tiles 1 y gen/y.c gen/y.h\n");
}

TEST(ExportPlan, NamesPickTheOneRecordOfTheirKindOnce)
{
    // Asked for in reverse and with "level1" twice, yet the plan keeps the order of the project
    // and takes each record once. The tile set "level1" is not asked for, so it does not clash
    // with the map.
    const ExportPlan plan = PlanExports(Project(), Asking({"2nd map-x", "level1", "level1"}, {"caves"}));
    ASSERT_TRUE(plan.ok) << plan.error;
    EXPECT_EQ(Described(plan), "map 0 level1 gen/level1.c gen/level1.h\n"
                               "map 6 _2nd_map_x gen/_2nd_map_x.c gen/_2nd_map_x.h\n"
                               "tiles 2 caves gen/caves.c gen/caves.h\n");
}

// Each row: what is asked and why nothing may be written.
TEST(ExportPlan, UnknownAmbiguousAndClashingNamesAreRefused)
{
    struct Case {
        ExportArguments asked;
        std::string error;
    };
    // Lookup is exact: case counts, and neither a prefix nor a name of the other kind will do. One
    // unknown name refuses the whole request, even with a valid "level1" beside it. "Forest" and
    // "forest" have different paths, but upper-casing makes one guard of both. In the last row the
    // pair at maps 1 and 2 is the clash reported, though the two "twin" maps share their files as
    // well.
    const Case cases[] = {
        {Asking({"LEVEL1"}, {}), "no map named 'LEVEL1'"},
        {Asking({"level"}, {}), "no map named 'level'"},
        {Asking({}, {"Forest"}), "no tile set named 'Forest'"},
        {Asking({"caves"}, {}), "no map named 'caves'"},
        {Asking({"level1", "new\tmap"}, {}), "no map named 'new\\tmap'"},
        {Asking({"twin"}, {}), "2 maps are named 'twin'; --map cannot tell them apart"},
        {Asking({"a b", "a_b"}, {}), "map 'a b' and map 'a_b' would both be written to 'gen/a_b.c' and 'gen/a_b.h'"},
        {Asking({"level1"}, {"level1"}),
         "map 'level1' and tile set 'level1' would both be written to 'gen/level1.c' and 'gen/level1.h'"},
        {Asking({"Forest"}, {"forest"}),
         "map 'Forest' and tile set 'forest' would give 'gen/Forest.h' and 'gen/forest.h' the same include guard "
         "_FOREST_H"},
        {Asking({}, {}, true, ""), "map 'a b' and map 'a_b' would both be written to 'a_b.c' and 'a_b.h'"},
    };
    for (const Case& c : cases) {
        const ExportPlan plan = PlanExports(Project(), c.asked);
        EXPECT_FALSE(plan.ok) << c.error;
        EXPECT_EQ(plan.error, c.error);
        EXPECT_TRUE(plan.exports.empty()) << c.error;
    }

    // Two records of one name clash under --all too.
    ProjectContents twins;
    // With all there is no name to look up, so the twins are refused for their shared files and
    // not, as in the row above, because --map cannot tell them apart.
    twins.Maps = {MakeGrid("twin", 1, 1), MakeGrid("twin", 2, 2)};
    const ExportPlan plan = PlanExports(twins, Asking({}, {}, true));
    EXPECT_EQ(plan.error, "two maps are named 'twin'; both would be written to 'gen/twin.c' and 'gen/twin.h'");
}

TEST(ExportPlan, FilesAreTheIdentifierInTheOutputDirectory)
{
    ProjectContents project;
    // Each dot, slash, space and star turns into an underscore, so the name can neither add a
    // directory nor climb out of the output directory.
    project.TileSets = {MakeTileSet("../up/1 set*/", 8, 8, 1, 1)};
    // The output directory is kept as given, even with ".." in it. A slash is put in only where
    // one is needed: "gen" and "gen/" give the same paths, and an empty directory gives a bare
    // file name.
    const std::pair<std::string, std::string> cases[] = {
        {"", "___up_1_set__"},
        {"gen", "gen/___up_1_set__"},
        {"gen/", "gen/___up_1_set__"},
        {"/abs/out dir", "/abs/out dir/___up_1_set__"},
        {"../gen", "../gen/___up_1_set__"},
    };
    for (const auto& [dir, base] : cases) {
        const ExportPlan plan = PlanExports(project, Asking({}, {}, true, dir));
        ASSERT_TRUE(plan.ok) << plan.error;
        ASSERT_EQ(plan.exports.size(), 1u);
        EXPECT_EQ(plan.exports[0].identifier, "___up_1_set__");
        EXPECT_EQ(plan.exports[0].sourcePath, base + ".c") << dir;
        EXPECT_EQ(plan.exports[0].headerPath, base + ".h") << dir;
    }
}

TEST(ExportList, OneTabbedLinePerMapThenPerTileSetInFileOrder)
{
    // The fields are kind, name, identifier and size; a tile set adds the images kept and then its
    // positions, 2 x 3 = 6 for both in "big". Brushes get no line.
    ProjectContents project;
    project.Maps = {MakeGrid("level1", 64, 32), MakeGrid("2nd map", 1, 3)};
    project.Brushes = {MakeGrid("brush", 2, 2)};
    // 16 x 8 positions, 3 of them marked: 125 images kept.
    project.TileSets = {MakeTileSet("forest", 8, 8, 16, 8, {3, 9, 100}), MakeTileSet("big", 16, 24, 2, 3)};
    EXPECT_EQ(ListProject(project), "map\tlevel1\tlevel1\t64x32\n"
                                    "map\t2nd map\t_2nd_map\t1x3\n"
                                    "tiles\tforest\tforest\t8x8\t125\t128\n"
                                    "tiles\tbig\tbig\t16x24\t6\t6\n");
    EXPECT_EQ(ListProject({}), "");
}

// Each row: a name and how a list line or a message shows it.
TEST(ExportList, NamesCannotSplitALineOrCommandATerminal)
{
    const std::pair<std::string, std::string> cases[] = {
        {"level 1", "level 1"},
        {"a\tb", "a\\tb"},
        {"a\nb\rc", "a\\nb\\rc"},
        {"back\\slash", "back\\\\slash"},
        {"esc\x1b[2J", "esc\\x1b[2J"},
        {"del\x7f", "del\\x7f"},
        {"caf\xc3\xa9 \xe6\x9c\xa8 \xf0\x9f\x8c\xb2", "caf\xc3\xa9 \xe6\x9c\xa8 \xf0\x9f\x8c\xb2"},
        {"c1\xc2\x9b", "c1\\u009b"},
        {"rlo\xe2\x80\xae", "rlo\\u202e"},
        {"bad\xff\xc3", "bad\\xff\\xc3"},
        {"overlong\xc0\xaf", "overlong\\xc0\\xaf"},
        {"tag\xf3\xa0\x80\x81", "tag\\U000e0001"},
    };
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(ShownName(name), shown) << shown;
}
