// karo-export --hw: the hardware export of maps from the command line, its
// tile set chosen by the project's hardware chunk, --tiles or the first.

#include "cli/ExportPlan.h"
#include "cli/KaroExport.h"
#include "files/HardwareMap.h"
#include "files/ProjectFile.h"
#include "model/TileSetRecord.h"
#include "support/Lz77Decode.h"
#include "support/KaroExportRun.h"
#include "support/ProjectFixture.h"
#include "support/SaveFault.h"
#include "support/ToolRun.h"

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Builds a w x h grid row by row, with tile numbers cycling through 0 to tiles - 1, so tiles must
// not be 0. With 4 tiles, cell 5 shows tile 1 and cell 6 shows tile 2.
ProjectGrid Map(const std::string& name, int w, int h, int tiles)
{
    ProjectGrid g{name, w, h, {}};
    for (int i = 0; i < w * h; ++i) {
        MapCell c;
        // Flips repeat every 3 cells while tiles may repeat at another step, so one tile can
        // appear both ways: with 4 tiles, tile 0 is mirrored in cell 0 and plain in cells 4 and 8.
        c.TileIndex = i % tiles;
        c.SetXFlip(i % 3 == 0);
        g.Cells.push_back(c);
    }
    return g;
}

// Holds a project in memory that a test may change before each Run, which encodes it afresh and
// calls the exporter inside the test process. Exit status, both output streams and the files in
// out are then there to check.
class KaroExportHardware : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        dir = fs::path(tmp.path().toStdString());
        // Twelve cells showing tiles 0 to 3. Both tile sets below have 4 tiles, so this map can be
        // exported with either one.
        project.Maps.push_back(Map("level one", 4, 3, 4));
        project.TileSets.push_back(MakeTileSet("small", 8, 8, 4, 1));
        // The order matters: "small" is the set taken when nothing names another. The 16 x 16
        // tiles of "big" double the exported width, which is how a test tells which set was used.
        project.TileSets.push_back(MakeTileSet("big", 16, 16, 2, 2));
    }

    /// Runs args on the project saved as file, writing into out, or into
    /// output when given.
    int Run(std::vector<std::string> args, const std::string& file = "w.kro", const std::string& output = {})
    {
        // Encoding on every call is what lets a change to project between two runs reach the
        // exporter.
        const std::vector<uint8_t> image = EncodeProject(project);
        std::ofstream((dir / file).string(), std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        args.push_back((dir / file).string());
        // The output option goes in front and the project file last, so callers pass only the
        // options under test.
        args.insert(args.begin(), {"-o", output.empty() ? (dir / "out").string() : output});
        // Made even when output names another place, so that a test can check that out stayed
        // empty. The exporter does not create a missing output directory itself.
        fs::create_directories(dir / "out");
        // The streams outlive a run; without this, err would still hold the messages of the run
        // before.
        out.str("");
        err.str("");
        return RunKaroExport(args, {}, out, err);
    }

    // Takes the exported identifier, not the map's name: "level_one" for "level one". It looks in
    // out only, so it does not serve a run given another output.
    std::string Header(const std::string& id) { return ReadText(dir / "out" / (id + ".h")); }

    QTemporaryDir tmp;
    fs::path dir;
    ProjectContents project;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(KaroExportHardware, WithoutTheChunkMapsTakeTheFirstTileSet)
{
    ASSERT_EQ(Run({"--hw", "--map", "level one"}), 0) << err.str();
    // The space after the 4 ends the number, so a width of 40 would not match. Four cells of 8 x 8
    // tiles are 4 hardware tiles.
    EXPECT_NE(Header("level_one").find("#define level_one_WIDTH 4 "), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "out" / "level_one.c"));
}

TEST_F(KaroExportHardware, TheChunksTileSetAndNameOrTilesChoose)
{
    // The entry gives the map's tile set and its export name. With "big", each cell is 2 x 2
    // hardware tiles, so 4 cells become a width of 8.
    project.Hardware = ProjectHardware{0, false, {{"big", "lvl"}}};
    ASSERT_EQ(Run({"--hw", "--all"}), 0) << err.str();
    EXPECT_NE(Header("lvl").find("#define lvl_WIDTH 8 "), std::string::npos);
    // --tiles replaces only the chunk's tile set; the name "lvl" still comes from the chunk.
    ASSERT_EQ(Run({"--hw", "--all", "--tiles", "small"}), 0) << err.str();
    EXPECT_NE(Header("lvl").find("#define lvl_WIDTH 4 "), std::string::npos);
    EXPECT_EQ(Run({"--hw", "--all", "--tiles", "none"}), 1);
    EXPECT_EQ(err.str(), "karo-export: '" + (dir / "w.kro").string() +
                             "': no tile set named 'none'. Nothing was written.\n");
}

TEST_F(KaroExportHardware, BinaryLz77FilesDecodeToTheHardwareData)
{
    ASSERT_EQ(Run({"--hw", "--bin", "--lz77", "--map", "level one"}), 0) << err.str();
    const ProjectTileSet& set = project.TileSets[0];
    // Kept in a named variable because BuildHardwareMap is handed its address.
    const ImageList images = StoredImages(set);
    const ProjectGrid& map = project.Maps[0];
    const HardwareMap expected = BuildHardwareMap(map.Cells, map.Width, map.Height, {&images, &set.Palette});
    const std::string tiles = ReadText(dir / "out" / "level_one_tiles.bin");
    // The compressed file is a whole number of 4-byte words.
    ASSERT_EQ(tiles.size() % 4, 0u);
    const auto decoded = DecodeLz77({reinterpret_cast<const uint8_t*>(tiles.data()), tiles.size()});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->bytes, expected.tiles);
    EXPECT_FALSE(fs::exists(dir / "out" / "level_one.c"));
}

TEST_F(KaroExportHardware, TilePastTheSetFailsNamingTheFirstCellAndWritesNothing)
{
    // In a map 4 cells wide, index 6 is column 6 % 4 = 2, row 6 / 4 = 1, the (2, 1) of the
    // message.
    project.Maps[0].Cells[6].TileIndex = 9;
    EXPECT_EQ(Run({"--hw", "--map", "level one"}), 1);
    EXPECT_EQ(err.str(), "karo-export: '" + (dir / "w.kro").string() +
                             "': map 'level one' with tile set 'small': cell (2, 1) shows tile 9, past the 4 tiles of "
                             "its tile set. Nothing was written.\n");
    EXPECT_TRUE(fs::is_empty(dir / "out"));
}

TEST_F(KaroExportHardware, SixteenColourTilesWithTheirWarningAndRefusal)
{
    ASSERT_EQ(Run({"--hw", "--4bpp", "--bin", "--map", "level one"}), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    ProjectTileSet& set = project.TileSets[0];
    const ProjectGrid& map = project.Maps[0];
    {
        const ImageList images = StoredImages(set);
        const HardwareMap expected = BuildHardwareMap(map.Cells, map.Width, map.Height, {&images, &set.Palette, 4});
        // An 8 x 8 tile at 4 bits per pixel takes 64 / 2 = 32 bytes.
        EXPECT_EQ(expected.tiles.size(), size_t(expected.tileCount) * 32u);
        const std::string tiles = ReadText(dir / "out" / "level_one_tiles.bin");
        EXPECT_EQ(std::vector<uint8_t>(tiles.begin(), tiles.end()), expected.tiles);
        EXPECT_NE(Header("level_one").find("#define level_one_BPP 4 "), std::string::npos);
    }

    // Colour 0 of bank 1 in image 0: exported, with a warning.
    set.Pixels[5] = 16;
    // Palette index 16 is row 1, colour 0, in rows of 16. A warning leaves the exit status at 0.
    ASSERT_EQ(Run({"--hw", "--4bpp", "--map", "level one"}), 0) << err.str();
    const std::string start = "karo-export: '" + (dir / "w.kro").string() + "': warning: map 'level one': pixels of";
    EXPECT_EQ(err.str().substr(0, start.size()), start);
    EXPECT_NE(err.str().find("the first is in the tile at tile set position (0, 0).\n"), std::string::npos)
        << err.str();

    // Image 2, at position (2, 0), with a colour of row 2: refused.
    set.Pixels[2 * 64 + 9] = 0x21;
    // Earlier runs left files here that would spoil the emptiness check; Run makes the directory
    // again. The pixel just set, 0x21, is colour 1 of palette row 2.
    fs::remove_all(dir / "out");
    EXPECT_EQ(Run({"--hw", "--4bpp", "--map", "level one"}), 1);
    EXPECT_NE(err.str().find("': map 'level one' with tile set 'small': the tile at tile set position (2, 0) has "
                             "colours of palette rows 0 and 2"),
              std::string::npos)
        << err.str();
    EXPECT_TRUE(fs::is_empty(dir / "out"));
    // At 8 bits per pixel the same tile set goes.
    EXPECT_EQ(Run({"--hw", "--map", "level one"}), 0) << err.str();
}

// Paths are shown as names are: a line break or an escape sequence in the
// project's path or in -o neither splits the line nor reaches the terminal.
TEST_F(KaroExportHardware, ErrorLinesShowPathsAsNamesAreShown)
{
    // The scratch path goes through the same escaping, so the expected lines hold wherever the
    // directory lies.
    const std::string shownDir = ShownName(dir.string());
    const struct {
        std::string file, output;
        std::function<void(ProjectContents&)> change;
        std::string err;
    } cases[] = {
        {"new\nline.kro", "",
         [](ProjectContents& p) { p.Maps[0].Cells[6].TileIndex = 9; },
         "karo-export: '" + shownDir + "/new\\nline.kro': map 'level one' with tile set 'small': cell (2, 1) shows "
         "tile 9, past the 4 tiles of its tile set. Nothing was written.\n"},
        {"w.kro", "_\n@",
         [](ProjectContents& p) {
             p.Maps.push_back(Map("level two", 2, 2, 4));
             // One entry for each map, both with the same export name. The clash is reported
             // although the output directory does not exist, so names are compared before any file
             // is created.
             p.Hardware = ProjectHardware{0, false, {{"", "lvl"}, {"", "lvl"}}};
         },
         "karo-export: '" + shownDir + "/w.kro': maps 'level one' and 'level two' would both be exported as "
         "'_\\n@/lvl.h'. Nothing was written.\n"},
        {"w.kro", "\x1b[2J", [](ProjectContents&) {},
         "karo-export: Cannot create '\\x1b[2J/level_one.h': No such file or directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        // SetUp appends to project, so without this reset each row would add another map and two
        // more tile sets to those of the row before.
        project = {};
        SetUp();
        c.change(project);
        EXPECT_EQ(Run({"--hw", "--all"}, c.file, c.output), 1);
        EXPECT_EQ(err.str(), c.err);
        EXPECT_TRUE(fs::is_empty(dir / "out"));
    }
}

// The files are written, so the run succeeds; an earlier file's copy left
// beside them is named on standard error for the build to clean up.
TEST_F(KaroExportHardware, AnEarlierCopyThatStaysIsNamedAndTheRunSucceeds)
{
    // Run would make this directory too late: the earlier header must be there before the export
    // replaces it.
    fs::create_directories(dir / "out");
    const std::string header = (dir / "out" / "level_one.h").string();
    std::ofstream(header) << "earlier header";
    // The fault must stay alive through Run. It can act there because Run calls the exporter in
    // this process, not as a separate program.
    const SaveFault fault(SaveStep::RemoveCopy, header, 1, 1000);
    ASSERT_EQ(Run({"--hw", "--map", "level one"}), 0) << err.str();
    std::vector<std::string> copies;
    // The rest of the copy's name after ".old-" is not fixed here, so the copy is searched for by
    // its prefix.
    for (const auto& entry : fs::directory_iterator(dir / "out"))
        if (entry.path().filename().string().rfind("level_one.h.old-", 0) == 0)
            copies.push_back(entry.path().string());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(err.str(), "karo-export: warning: the earlier copy '" + copies[0] + "' could not be removed\n");
    EXPECT_NE(ReadText(header), "earlier header");
}

} // namespace

namespace {

// The built program, as a build script runs it.
TEST_F(KaroExportHardware, TheBuiltProgramWritesTheFilesAndRefusesAsOneLine)
{
    const std::vector<uint8_t> image = EncodeProject(project);
    std::ofstream((dir / "w.kro").string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    const QString where = QString::fromStdString(dir.string());
    // Without -o the files land in the working directory, here dir itself, and not in out.
    ExportToolRun run = RunExportTool({"--hw", "--bin", "--map", "level one", "w.kro"}, where);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* file : {"level_one.h", "level_one_palette.bin", "level_one_tiles.bin", "level_one_map.bin",
                             "level_one_collision.bin"})
        EXPECT_TRUE(fs::exists(dir / file)) << file;
    // The map file is a full 32 x 32 screen of 2-byte entries, 32 * 32 * 2 = 2048, though the map
    // has only 4 x 3 cells.
    EXPECT_EQ(fs::file_size(dir / "level_one_map.bin"), 2048u);

    // Options that do not fit together end with status 2, while a project that cannot be exported
    // ends with 1.
    run = RunExportTool({"--bin", "--map", "level one", "w.kro"}, where);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "karo-export: --bin belongs to the hardware export: add --hw (see karo-export --help)\n");
}

} // namespace
