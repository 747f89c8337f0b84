// The built karo-export, run as a build script runs it: with no display,
// on a project saved from the editor's own records.

#include "cli/ExportDates.h"
#include "cli/KaroExport.h"
#include "files/ProjectFile.h"
#include "files/TmxFile.h"
#include "platform/Convert.h"
#include "files/BmpReader.h"
#include "support/BmpFixture.h"
#include "support/PngFixture.h"
#include "support/EditorProject.h"
#include "support/KaroExportRun.h"
#include "support/ProjectFixture.h"
#include "support/SaveFault.h"
#include "support/ToolRun.h"

#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const CalendarDate kDay{2026, 12, 21};
// 2026-12-21 00:00 UTC.
const QString kDayEpoch = "1797811200";

/// Every file under dir, as paths relative to it with their bytes.
std::map<std::string, std::string> Files(const fs::path& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        files[fs::relative(entry.path(), dir).string()] = entry.is_regular_file() ? ReadText(entry.path()) : "<dir>";
    return files;
}

std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    const std::string text = ReadText(path);
    return {text.begin(), text.end()};
}

/// The CREATED ON line's date of an exported file.
std::string CreatedOn(const std::string& text)
{
    const std::string tag = "\tCREATED ON:\t\t";
    const size_t at = text.find(tag);
    if (at == std::string::npos)
        return "<none>";
    const size_t begin = at + tag.size();
    return text.substr(begin, text.find('\n', begin) - begin);
}

/// A world of two maps, a named brush and two tile sets, saved as world.kro
/// in a fresh directory where karo-export runs. The maps hold every kind of
/// cell an export treats apart; the tile sets lose repeated tiles when cut.
class KaroExportTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        dir = fs::path(tmp.path().toStdString());
        // Plain tile 5; tile 3 mirrored; tile 1 both ways with left 2, right
        // 3, up; tile 1024 upside down; tile -1 with code 5; tile 1023 with
        // every bit but the flips.
        project.AddMap("level1", 3, 2, {{5, 0x00}, {3, 0x01}, {1, 0x7B}, {1024, 0x02}, {-1, 0x15}, {1023, 0xFFFFFFFC}});
        std::mt19937 random(7);
        std::vector<MapCell> cells(64 * 64);
        for (MapCell& cell : cells)
            cell = {int32_t(random() % 1200) - 50, uint32_t(random())};
        project.AddMap("2nd level", 64, 64, cells);
        project.brushes.push_back({"stones", 2, 1, {{1, 0}, {2, 1}}});
        // Four 8 x 8 tiles across, two down: position 2 mirrors position 0,
        // position 5 repeats position 1, so 6 images stay.
        const auto tile = [](int x, int y) {
            const int tx = x / 8, ty = y / 8, px = x % 8, py = y % 8;
            const int position = ty * 4 + tx;
            if (position == 2)
                return uint8_t(7 - px + py * 8);
            if (position == 0)
                return uint8_t(px + py * 8);
            return uint8_t((position == 5 ? 1 : position) * 40 + px * py);
        };
        TileSetRecord& forest = project.AddTileSet("forest", MakeBitmap(32, 16, tile), 8, 8);
        ASSERT_EQ(forest.TileCount, 6);
        TileSetRecord& big = project.AddTileSet(
            "big tiles", MakeBitmap(48, 16, [](int x, int y) { return uint8_t(x * 5 + y * 3); }), 16, 16);
        ASSERT_EQ(big.TileCount, 3);
        project.Save((dir / "world.kro").string());
    }

    ExportToolRun Run(const QStringList& args, const std::map<QString, QString>& environment = {}) const
    {
        return RunExportTool(args, Dir(), environment);
    }
    QString Dir() const { return QString::fromStdString(dir.string()); }

    /// The files the menu commands write for every map and tile set, under
    /// the names karo-export gives them in out ("" for the current
    /// directory), keyed by path relative to dir.
    std::map<std::string, std::string> MenuFiles(const std::string& out, const FramingDates& dates,
                                                 bool constData = false) const
    {
        std::map<std::string, std::string> files;
        const auto path = [&](const std::string& name) { return out.empty() ? name : out + "/" + name; };
        for (const auto& [id, map] :
             {std::pair{"level1", project.maps[0].get()}, {"_2nd_level", project.maps[1].get()}}) {
            const MapExportText text =
                MenuMapExport(*map, path(std::string(id) + ".c"), path(std::string(id) + ".h"), dates, {constData});
            files[path(std::string(id) + ".c")] = text.source;
            files[path(std::string(id) + ".h")] = text.header;
        }
        for (const auto& [id, set] :
             {std::pair{"forest", project.tileSets[0].get()}, {"big_tiles", project.tileSets[1].get()}}) {
            const TileExportText text =
                MenuTileExport(*set, path(std::string(id) + ".c"), path(std::string(id) + ".h"), dates, {constData});
            files[path(std::string(id) + ".c")] = text.source;
            files[path(std::string(id) + ".h")] = text.header;
        }
        return files;
    }

    QTemporaryDir tmp;
    fs::path dir;
    EditorProject project;
};

FramingDates DatesOf(const CalendarDate& day) { return {DateToStr(day), CurrentFramingDates().built}; }

} // namespace

TEST_F(KaroExportTool, AllWritesTheMenuCommandsFilesByteForByte)
{
    fs::create_directory(dir / "gen");
    const ExportToolRun run = Run({"--all", "-o", "gen", "--date", "2026-12-21", "world.kro"});
    ASSERT_TRUE(run.started) << KARO_EXPORT_TOOL;
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");

    std::map<std::string, std::string> expected = MenuFiles("gen", DatesOf(kDay));
    expected["world.kro"] = ReadText(dir / "world.kro");
    expected["gen"] = "<dir>";
    const std::map<std::string, std::string> written = Files(dir);
    // Exactly these files, nothing left beside them.
    ASSERT_EQ(written.size(), expected.size());
    for (const auto& [path, text] : expected) {
        ASSERT_TRUE(written.contains(path)) << path;
        EXPECT_TRUE(written.at(path) == text) << path << " differs from the menu command's file";
    }
    EXPECT_NE(written.at("gen/level1.c").find("\tFILE:\t\t\tgen/level1.c\n"), std::string::npos);
}

// Without -o the files go to the current directory and their FILE lines
// show the bare names; an absolute -o shows absolute paths.
TEST_F(KaroExportTool, NamedMapAndTileSetGoWhereAskedUnderTheirIdentifiers)
{
    ExportToolRun run =
        Run({"--map", "2nd level", "--tiles=big tiles", "world.kro"}, {{"SOURCE_DATE_EPOCH", kDayEpoch}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::map<std::string, std::string> menu = MenuFiles("", DatesOf(kDay));
    for (const char* file : {"_2nd_level.c", "_2nd_level.h", "big_tiles.c", "big_tiles.h"})
        EXPECT_TRUE(ReadText(dir / file) == menu.at(file)) << file;
    EXPECT_FALSE(fs::exists(dir / "level1.c"));
    EXPECT_FALSE(fs::exists(dir / "forest.c"));

    const std::string absolute = (dir / "abs").string();
    fs::create_directory(absolute);
    run = Run({"--map", "level1", "-o", QString::fromStdString(absolute), "world.kro"},
              {{"SOURCE_DATE_EPOCH", kDayEpoch}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    menu = MenuFiles(absolute, DatesOf(kDay));
    EXPECT_EQ(ReadText(absolute + "/level1.c"), menu.at(absolute + "/level1.c"));
    EXPECT_EQ(ReadText(absolute + "/level1.h"), menu.at(absolute + "/level1.h"));
}

TEST_F(KaroExportTool, ConstDeclaresTheDataOfEveryFileConst)
{
    const ExportToolRun run = Run({"--all", "--const", "world.kro"}, {{"SOURCE_DATE_EPOCH", kDayEpoch}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::map<std::string, std::string> expected = MenuFiles("", DatesOf(kDay), true);
    for (const auto& [path, text] : expected) {
        const std::string written = ReadText(dir / path);
        EXPECT_TRUE(written == text) << path;
        EXPECT_NE(written.find("const unsigned"), std::string::npos) << path;
    }
}

// Each row: how the day is given and the CREATED ON line it gives. --date
// wins over SOURCE_DATE_EPOCH, which wins over today; the format is the C
// library's date format (%x) of the locale LC_ALL, LC_TIME or LANG names, as
// in the editor.
TEST_F(KaroExportTool, DayComesFromDateThenSourceDateEpochThenToday)
{
    struct Case {
        QStringList args;
        std::map<QString, QString> environment;
        std::string created;
    };
    const std::string today = CurrentFramingDates().created;
    const Case cases[] = {
        {{"--date", "2026-12-21"}, {}, DateToStr(kDay)},
        {{}, {{"SOURCE_DATE_EPOCH", kDayEpoch}}, DateToStr(kDay)},
        {{}, {{"SOURCE_DATE_EPOCH", "1797811199"}}, DateToStr({2026, 12, 20})},
        {{"--date=2027-01-02"}, {{"SOURCE_DATE_EPOCH", kDayEpoch}}, DateToStr({2027, 1, 2})},
        {{"--date=2027-01-02"}, {{"SOURCE_DATE_EPOCH", "not a number"}}, DateToStr({2027, 1, 2})},
        {{}, {{"SOURCE_DATE_EPOCH", ""}}, today},
        {{}, {}, today},
        {{"--date", "2026-12-21"}, {{"LC_ALL", "de_DE.UTF-8"}, {"LOCPATH", KARO_TEST_LOCALES}}, "21.12.2026"},
        {{"--date", "2026-12-21"},
         {{"LC_ALL", ""}, {"LC_TIME", "de_DE.UTF-8"}, {"LANG", "C"}, {"LOCPATH", KARO_TEST_LOCALES}},
         "21.12.2026"},
        {{"--date", "2026-12-21"},
         {{"LC_ALL", ""}, {"LC_TIME", ""}, {"LANG", "de_DE.UTF-8"}, {"LOCPATH", KARO_TEST_LOCALES}},
         "21.12.2026"},
        {{"--date", "2026-12-21"}, {{"LC_ALL", "C"}}, "12/21/26"},
        // A locale that is not installed falls back to "C".
        {{}, {{"SOURCE_DATE_EPOCH", kDayEpoch}, {"LC_ALL", "xx_XX.UTF-8"}}, "12/21/26"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString() + " " + c.created);
        const ExportToolRun run = Run(c.args + QStringList{"--tiles", "forest", "world.kro"}, c.environment);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(CreatedOn(ReadText(dir / "forest.c")), c.created);
        EXPECT_EQ(CreatedOn(ReadText(dir / "forest.h")), c.created);
    }
}

TEST_F(KaroExportTool, ListShowsEveryMapAndTileSetInFileOrder)
{
    const ExportToolRun run = Run({"--list", "world.kro"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "map\tlevel1\tlevel1\t3x2\n"
                       "map\t2nd level\t_2nd_level\t64x64\n"
                       "tiles\tforest\tforest\t8x8\t6\t8\n"
                       "tiles\tbig tiles\tbig_tiles\t16x16\t3\t3\n");
    EXPECT_EQ(run.err, "");
}

// Another writer may store the records in any order: --list keeps it.
TEST_F(KaroExportTool, ListKeepsTheFileOrderOfRecordsOfEveryKind)
{
    ProjectContents tiles, map, brush, moreTiles, lastMap;
    tiles.TileSets = {MakeTileSet("first tiles", 8, 8, 2, 1)};
    map.Maps = {MakeGrid("map one", 3, 1)};
    brush.Brushes = {MakeGrid("brush", 1, 1)};
    moreTiles.TileSets = {MakeTileSet("more", 16, 8, 1, 2, {1})};
    lastMap.Maps = {MakeGrid("map two", 1, 2)};
    const std::vector<uint8_t> images[] = {EncodeProject(tiles), EncodeProject(map), EncodeProject(brush),
                                           EncodeProject(moreTiles), EncodeProject(lastMap)};
    const std::vector<uint8_t> chain = ChainProjects(images);
    std::ofstream(dir / "mixed.kro", std::ios::binary)
        .write(reinterpret_cast<const char*>(chain.data()), std::streamsize(chain.size()));
    const ExportToolRun run = Run({"--list", "mixed.kro"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "tiles\tfirst tiles\tfirst_tiles\t8x8\t2\t2\n"
                       "map\tmap one\tmap_one\t3x1\n"
                       "tiles\tmore\tmore\t16x8\t1\t2\n"
                       "map\tmap two\tmap_two\t1x2\n");
    EXPECT_EQ(run.err, "");
}

// A chain that ends with bytes after its last chunk: they are said on
// standard error, once, and the run goes on as it would without them.
TEST_F(KaroExportTool, BytesAfterTheLastChunkAreSaidAndTheRunGoesOn)
{
    std::vector<uint8_t> image = project.Image();
    size_t last = 16;
    while (Get32(image, last) != 0)
        last = Get32(image, last);
    image.resize(image.size() + 9, 0x42);
    std::ofstream(dir / "tail.kro", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    const std::string warning =
        "karo-export: 'tail.kro': 9 bytes after the last chunk at byte " + std::to_string(last) + " were not read.\n";

    ExportToolRun run = Run({"--list", "tail.kro"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, Run({"--list", "world.kro"}).out);
    EXPECT_EQ(run.err, warning);

    run = Run({"--map", "level1", "tail.kro"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, warning);
    EXPECT_TRUE(fs::exists(dir / "level1.c"));

    run = Run({"--map", "level9", "tail.kro"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, warning + "karo-export: 'tail.kro': no map named 'level9'. Nothing was written.\n");
}

// The format has no signature: a file whose first chunk cannot be read is
// said to be no project, not a damaged one.
TEST_F(KaroExportTool, FileWhoseFirstChunkIsRefusedIsNoProject)
{
    QImage picture(40, 30, QImage::Format_Indexed8);
    picture.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    picture.fill(1);
    ASSERT_TRUE(picture.save(QString::fromStdString((dir / "picture.bmp").string()), "BMP"));
    const ProjectDecodeResult decoded = DecodeProjectImage(ReadBytes(dir / "picture.bmp"));
    ASSERT_FALSE(decoded.Complete);
    ASSERT_EQ(decoded.DamageOffset, 16u);
    for (const char* action : {"--list", "--all"}) {
        const ExportToolRun run = Run({action, "picture.bmp"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err,
                  "karo-export: 'picture.bmp' is not a KARO project: " + decoded.Damage + " Nothing was written.\n");
        EXPECT_EQ(run.out, "");
    }
}

// A tile set without images (every position marked, or a picture smaller
// than a tile) has nothing to export: asked by name the run fails with one
// line; --all leaves it out with a warning and writes the rest.
TEST_F(KaroExportTool, TileSetWithoutImagesIsNothingToExport)
{
    EditorProject empty;
    empty.AddMap("level", 1, 1, {{0, 0}});
    empty.AddTileSet("speck", MakeBitmap(4, 4, [](int, int) { return uint8_t(1); }), 8, 8);
    ASSERT_EQ(empty.tileSets[0]->TileCount, 0);
    empty.AddTileSet("solid", MakeBitmap(8, 8, [](int, int) { return uint8_t(1); }), 8, 8);
    empty.Save((dir / "empty.kro").string());
    ProjectContents marked;
    marked.TileSets = {MakeTileSet("marked", 8, 8, 1, 1)};
    marked.TileSets[0].Cells[0].Attributes = MapCell::DuplicateBit;
    marked.TileSets[0].Pixels.clear();
    const std::vector<uint8_t> image = EncodeProject(marked);
    std::ofstream(dir / "marked.kro", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));

    const std::map<std::string, std::string> before = Files(dir);
    for (const auto& [file, name] : {std::pair{"empty.kro", "speck"}, {"marked.kro", "marked"}}) {
        const ExportToolRun run = Run({"--tiles", name, file});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, std::string("karo-export: '") + file + "': tile set '" + name +
                               "' has no tile images: there is nothing to export. Nothing was written.\n");
    }
    EXPECT_TRUE(Files(dir) == before);

    const ExportToolRun run = Run({"--all", "empty.kro"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "karo-export: 'empty.kro': tile set 'speck' has no tile images and is not exported\n");
    for (const char* written : {"level.c", "level.h", "solid.c", "solid.h"})
        EXPECT_TRUE(fs::exists(dir / written)) << written;
    EXPECT_FALSE(fs::exists(dir / "speck.c"));
    EXPECT_FALSE(fs::exists(dir / "speck.h"));
}

TEST_F(KaroExportTool, HelpIsAManualPageOnStandardOutput)
{
    const ExportToolRun run = Run({"--help"});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    size_t at = 0;
    for (const char* section :
         {"NAME\n", "SYNOPSIS\n", "DESCRIPTION\n", "OPTIONS\n", "EXIT STATUS\n", "ENVIRONMENT\n", "EXAMPLES\n"}) {
        const size_t found = run.out.find(std::string(at == 0 ? "" : "\n") + section, at);
        ASSERT_NE(found, std::string::npos) << section << " missing or out of order";
        at = found + 1;
    }
    EXPECT_EQ(run.out.rfind("NAME\n    karo-export - ", 0), 0u);
    for (const char* option : {"-o DIR, --output DIR", "--map NAME", "--tiles NAME", "--all", "--const",
                               "--date YYYY-MM-DD", "--list", "-h, --help", "SOURCE_DATE_EPOCH"})
        EXPECT_NE(run.out.find(std::string("\n    ") + option), std::string::npos) << option;
}

// Each row: a run that must fail, its exit status and the one line it
// writes to standard error. No run writes or changes a file.
TEST_F(KaroExportTool, EachErrorHasItsStatusAndOneLineNamingTheFileOrTheName)
{
    // The tile sets' chunk cut short: the maps before it are intact, and
    // still nothing is exported.
    std::vector<uint8_t> damaged = project.Image();
    damaged.resize(damaged.size() - 100);
    const ProjectDecodeResult decoded = DecodeProjectImage(damaged);
    ASSERT_FALSE(decoded.Complete);
    ASSERT_EQ(decoded.Project.Maps.size(), 2u);
    std::ofstream(dir / "damaged.kro", std::ios::binary)
        .write(reinterpret_cast<const char*>(damaged.data()), std::streamsize(damaged.size()));
    const std::string damage = "karo-export: 'damaged.kro': damaged at byte " + std::to_string(decoded.DamageOffset) +
                               ": " + decoded.Damage + " Nothing was written.\n";
    fs::create_directory(dir / "sub");
    std::ofstream(dir / "plain") << "a file";
    EditorProject clash;
    clash.AddMap("my map", 1, 1, {{1, 0}});
    clash.AddTileSet("my-map", MakeBitmap(8, 8, [](int x, int) { return uint8_t(x); }), 8, 8);
    clash.Save((dir / "clash.kro").string());
    EditorProject twins;
    twins.AddMap("twin", 1, 1, {{1, 0}});
    twins.AddMap("twin", 2, 1, {{1, 0}, {2, 0}});
    twins.Save((dir / "twins.kro").string());
    twins.Save((dir / "twins\r.kro").string());

    struct Case {
        QStringList args;
        std::map<QString, QString> environment;
        int status;
        std::string err;
    };
    const std::string help = " (see karo-export --help)\n";
    const Case cases[] = {
        {{}, {}, 2, "karo-export: no project file given" + help},
        {{"world.kro"}, {}, 2, "karo-export: nothing to export: give --map NAME, --tiles NAME or --all" + help},
        {{"--al", "world.kro"}, {}, 2, "karo-export: unknown option '--al'" + help},
        {{"--all", "world.kro", "--map"}, {}, 2, "karo-export: option '--map' needs a map name" + help},
        {{"--all", "--date", "21.12.2026", "world.kro"},
         {},
         2,
         "karo-export: --date '21.12.2026' is not a day written YYYY-MM-DD" + help},
        {{"--list", "--all", "world.kro"},
         {},
         2,
         "karo-export: --list takes no other option than the project file" + help},
        {{"--all", "world.kro"},
         {{"SOURCE_DATE_EPOCH", "1.7e9"}},
         2,
         "karo-export: SOURCE_DATE_EPOCH '1.7e9' is no whole number of seconds since 1970-01-01 00:00 UTC from 0 to "
         "253402300799\n"},
        {{"--all", "missing.kro"}, {}, 1, "karo-export: Cannot open 'missing.kro': No such file or directory\n"},
        {{"--list", "sub"}, {}, 1, "karo-export: Cannot open 'sub': it is a directory\n"},
        {{"--all", "damaged.kro"}, {}, 1, damage},
        {{"--map", "level1", "damaged.kro"}, {}, 1, damage},
        {{"--list", "damaged.kro"}, {}, 1, damage},
        {{"--map", "Level1", "world.kro"},
         {},
         1,
         "karo-export: 'world.kro': no map named 'Level1'. Nothing was written.\n"},
        {{"--map", "level1", "--tiles", "level1", "world.kro"},
         {},
         1,
         "karo-export: 'world.kro': no tile set named 'level1'. Nothing was written.\n"},
        {{"--all", "clash.kro"},
         {},
         1,
         "karo-export: 'clash.kro': map 'my map' and tile set 'my-map' would both be written to 'my_map.c' and "
         "'my_map.h'. Nothing was written.\n"},
        {{"--all", "-o", "nowhere", "world.kro"},
         {},
         1,
         "karo-export: Cannot create 'nowhere/level1.c': No such file or directory\n"},
        {{"--all", "-o", "plain", "world.kro"},
         {},
         1,
         "karo-export: Cannot create 'plain/level1.c': Not a directory\n"},
        // Paths are shown as names are: a line break or an escape sequence
        // in one neither splits the line nor reaches the terminal.
        {{"--all", "-o", "_\n@", "twins.kro"},
         {},
         1,
         "karo-export: 'twins.kro': two maps are named 'twin'; both would be written to '_\\n@/twin.c' and "
         "'_\\n@/twin.h'. Nothing was written.\n"},
        {{"--all", "-o", "\x1b[2J", "world.kro"},
         {},
         1,
         "karo-export: Cannot create '\\x1b[2J/level1.c': No such file or directory\n"},
        {{"--list", "new\nline.kro"}, {}, 1, "karo-export: Cannot open 'new\\nline.kro': No such file or directory\n"},
        {{"--ti\x01x", "world.kro"}, {}, 2, "karo-export: unknown option '--ti\\x01x'" + help},
        {{"--list", "a\nb", "world.kro"},
         {},
         2,
         "karo-export: more than one project file: 'a\\nb' and 'world.kro'" + help},
        {{"--map", "x", "tab\there\\.kro"},
         {},
         1,
         "karo-export: Cannot open 'tab\\there\\\\.kro': No such file or directory\n"},
        {{"--map", "none", "twins\r.kro"},
         {},
         1,
         "karo-export: 'twins\\r.kro': no map named 'none'. Nothing was written.\n"},
    };
    const std::map<std::string, std::string> before = Files(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ExportToolRun run = Run(c.args, c.environment);
        ASSERT_TRUE(run.started);
        EXPECT_EQ(run.exitCode, c.status);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(Files(dir) == before) << "a failed run changed the directory";
    }
}

// One file of the run cannot be written: every earlier file stays as it
// was, also those of the exports that could be written, and nothing new is
// left behind.
TEST_F(KaroExportTool, AFailedWriteLeavesEveryEarlierExportAsItWas)
{
    fs::create_directory(dir / "gen");
    std::ofstream(dir / "gen" / "level1.c") << "old level1.c";
    std::ofstream(dir / "gen" / "level1.h") << "old level1.h";
    std::ofstream(dir / "gen" / "big_tiles.c") << "old big_tiles.c";
    fs::create_directory(dir / "gen" / "big_tiles.h");
    const std::map<std::string, std::string> before = Files(dir / "gen");

    const ExportToolRun run = Run({"--all", "-o", "gen", "world.kro"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "karo-export: Cannot create 'gen/big_tiles.h': it is a directory\n");
    EXPECT_TRUE(Files(dir / "gen") == before);

    // Once the way is clear the same run writes all of them.
    fs::remove(dir / "gen" / "big_tiles.h");
    ASSERT_EQ(Run({"--all", "-o", "gen", "world.kro"}).exitCode, 0);
    EXPECT_EQ(Files(dir / "gen").size(), 8u);
    EXPECT_NE(ReadText(dir / "gen" / "level1.c"), "old level1.c");
}

// --tmx: the three files of each map, all or none, and its refusals.
TEST_F(KaroExportTool, TmxWritesTheMapItsTileSetAndItsPictureForTheTileMapEditor)
{
    EditorProject one;
    one.AddTileSet("stone", MakeBitmap(24, 8, [](int x, int y) { return uint8_t(x * 3 + y + (x % 8 == 0) * 90); }), 8,
                   8);
    const std::vector<MapCell> cells = {{0, 0x00}, {1, 0x01}, {2, 0x02 | (0x1B << 2)}, {1, 0x03 | (0x05 << 2)}};
    one.AddMap("room 1", 2, 2, cells);
    one.Save((dir / "one.kro").string());
    fs::create_directory(dir / "tiled");
    ExportToolRun run = Run({"--tmx", "--map", "room 1", "-o", "tiled", "one.kro"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string tmx = ReadText(dir / "tiled" / "room_1.tmx");
    EXPECT_NE(tmx.find("<tileset firstgid=\"1\" source=\"room_1.tsx\"/>"), std::string::npos) << tmx;
    EXPECT_NE(tmx.find("<data encoding=\"csv\">\n1,2147483650,\n1073741827,3221225474\n</data>"), std::string::npos)
        << tmx;
    EXPECT_NE(ReadText(dir / "tiled" / "room_1.tsx").find("<image source=\"room_1.png\" width=\"24\""),
              std::string::npos);

    // A failed save names its paths as names are shown.
    const ExportToolRun failed = Run({"--tmx", "--map", "room 1", "-o", "\x1b[2J", "one.kro"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.err, "karo-export: Cannot create '\\x1b[2J/room_1.tmx': No such file or directory\n");

    const TmxImportResult back = ImportTmx((dir / "tiled" / "room_1.tmx").string());
    ASSERT_TRUE(back.ok) << back.message;
    EXPECT_EQ(back.mapName, "room 1");
    EXPECT_EQ(back.cells, cells);
    EXPECT_EQ(back.tileSet->Images.Count(), 3);

    // level1 shows tiles its tile set forest (the first) does not have.
    fs::create_directory(dir / "none");
    const std::pair<QStringList, std::string> refused[] = {
        {{"--tmx", "--map", "level1", "--tiles", "jungle", "-o", "none", "world.kro"},
         "karo-export: 'world.kro': no tile set named 'jungle'. Nothing was written.\n"},
        {{"--tmx", "--map", "level1", "-o", "none", "world.kro"},
         "karo-export: 'world.kro': The map 'level1' cell (0, 1) shows tile 1024, but the tile set 'forest' has 6 "
         "tiles. Nothing was written.\n"},
    };
    for (const auto& [args, err] : refused) {
        run = Run(args);
        EXPECT_EQ(run.exitCode, 1) << args.join(' ').toStdString();
        EXPECT_EQ(run.err, err);
    }
    EXPECT_TRUE(fs::is_empty(dir / "none"));
}

// The environment of every run lacks DISPLAY, WAYLAND_DISPLAY and
// QT_QPA_PLATFORM; a display that cannot be reached and a platform plugin
// that would need one change nothing either, and the program links no Qt
// library at all: it loads no display code, and starts like a C program.
TEST_F(KaroExportTool, RunsWithoutADisplayAndLinksNoQt)
{
    ASSERT_EQ(Run({"--all", "world.kro"}).exitCode, 0);
    const ExportToolRun run = Run({"--all", "world.kro"}, {{"DISPLAY", ":97"}, {"QT_QPA_PLATFORM", "xcb"}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");

    const RunResult dynamic = RunTool(KARO_READELF, {"-d", KARO_EXPORT_TOOL}, Dir());
    ASSERT_TRUE(dynamic.started) << "readelf not found: " << KARO_READELF;
    ASSERT_EQ(dynamic.exitCode, 0) << dynamic.output;
    EXPECT_NE(dynamic.output.find("(NEEDED)"), std::string::npos) << dynamic.output;
    EXPECT_NE(dynamic.output.find("libpng16"), std::string::npos) << dynamic.output;
    EXPECT_EQ(dynamic.output.find("libQt"), std::string::npos) << dynamic.output;
}

// The exports are written, so the run succeeds; an earlier file's copy left
// beside them is named on standard error for the build to clean up.
TEST_F(KaroExportTool, AnEarlierCopyThatStaysIsNamedAndTheRunSucceeds)
{
    const std::string source = (dir / "level1.c").string();
    std::ofstream(source) << "earlier source";
    std::ofstream(dir / "level1.h") << "earlier header";
    const SaveFault fault(SaveStep::RemoveCopy, source, 1, 1000);
    std::ostringstream out, err;
    const std::vector<std::string> args{"--map", "level1", "--date", "2026-12-21", "-o", dir.string(),
                                        (dir / "world.kro").string()};
    EXPECT_EQ(RunKaroExport(args, {}, out, err), ExportSucceeded);
    std::vector<std::string> copies;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind("level1.c.old-", 0) == 0)
            copies.push_back(entry.path().string());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadText(copies[0]), "earlier source");
    EXPECT_EQ(err.str(), "karo-export: warning: the earlier copy '" + copies[0] + "' could not be removed\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(ReadText(source), "earlier source");
}

// A picture that cannot be cut, or whose exports would clash, writes
// nothing and says why; a good one gives the tile set, named after the
// picture's file, and the map of its layout, --const declaring both const.
TEST_F(KaroExportTool, PictureIsRefusedOrCutWhole)
{
    BmpSpec bmp{.width = 32, .height = 16};
    for (int i = 0; i < 32 * 16; ++i)
        bmp.pixels.push_back(uint8_t(i % 29));
    WriteFile((dir / "pic.bmp").string(), MakeBmp(bmp));
    const struct {
        QStringList args;
        const char* error;
    } refused[] = {
        {{"--picture", "gone.bmp", "--tile-size", "8x8", "m"}, "gone.bmp"},
        {{"--picture", "pic.bmp", "--tile-size", "8x24", "m"}, "is smaller than one 8 x 24 tile"},
        {{"--picture", "world.kro", "--tile-size", "8x8", "m"}, "world.kro"},
        {{"--picture", "pic.bmp", "--tile-size", "8x8", "pic"}, "would both be written to 'pic.c'"},
    };
    const std::map<std::string, std::string> before = Files(dir);
    for (const auto& c : refused) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ExportToolRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_EQ(Files(dir), before);
    }

    const ExportToolRun run = Run({"--picture", "pic.bmp", "--tile-size", "8x8", "--const", "--date", "2026-12-21", "m"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(ReadText(dir / "pic.c").find("const unsigned short\tg_puhTileCount_pic"), std::string::npos);
    EXPECT_NE(ReadText(dir / "m.c").find("const unsigned short\tg_uhMapData_m_Width = 4;"), std::string::npos);
    EXPECT_EQ(Files(dir).size(), before.size() + 4);

    // The same picture as an indexed PNG gives the same tile set and map.
    PngSpec png{.width = 32, .height = 16};
    for (int i = 0; i < 256; ++i)
        png.palette.push_back(uint32_t(i) * 0x010101u);
    png.samples.assign(bmp.pixels.begin(), bmp.pixels.end());
    fs::create_directory(dir / "png");
    WriteFile((dir / "png" / "pic.png").string(), MakePng(png));
    const ExportToolRun fromPng = Run({"--picture", "png/pic.png", "--tile-size", "8x8", "--const", "--date",
                                       "2026-12-21", "-o", "png", "m"});
    ASSERT_EQ(fromPng.exitCode, 0) << fromPng.err;
    // The FILE line names the file as written, in its folder.
    const auto inFolder = [](std::string text) {
        const std::string line = "FILE:\t\t\t";
        return text.replace(text.find(line) + line.size(), 0, "png/");
    };
    EXPECT_EQ(ReadText(dir / "png" / "m.c"), inFolder(ReadText(dir / "m.c")));
    EXPECT_EQ(ReadText(dir / "png" / "pic.c"), inFolder(ReadText(dir / "pic.c")));
}

// --merge-half-turns keeps a tile and its half turn once, as New TileSet's
// check box does; without it they stay two tiles.
TEST_F(KaroExportTool, PictureWithHalfTurnsMergedKeepsATurnedTileOnce)
{
    BmpSpec bmp{.width = 16, .height = 8};
    bmp.pixels.resize(16 * 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bmp.pixels[size_t(y * 16 + x)] = uint8_t(1 + y * 8 + x);
            bmp.pixels[size_t((7 - y) * 16 + 8 + (7 - x))] = uint8_t(1 + y * 8 + x);
        }
    WriteFile((dir / "turn.bmp").string(), MakeBmp(bmp));
    for (const bool merge : {false, true}) {
        SCOPED_TRACE(merge ? "merged" : "not merged");
        QStringList args = {"--picture", "turn.bmp", "--tile-size", "8x8", "m"};
        if (merge)
            args.prepend("--merge-half-turns");
        const ExportToolRun run = Run(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string tiles = ReadText(dir / "turn.c");
        const std::string map = ReadText(dir / "m.c");
        EXPECT_NE(tiles.find(merge ? "g_puhTileCount_turn = 1;" : "g_puhTileCount_turn = 2;"), std::string::npos);
        EXPECT_NE(map.find(merge ? "0x0000,0x0c00," : "0x0000,0x0001,"), std::string::npos) << map;
    }
}

// --picture with --hw writes the hardware export that --hw writes for a
// project holding the picture's tile set, made as New TileSet makes it, and
// a map of its layout.
TEST_F(KaroExportTool, PictureForTheHardwareIsTheProjectsHardwareExport)
{
    BmpSpec bmp{.width = 40, .height = 24};
    for (int y = 0; y < bmp.height; ++y)
        for (int x = 0; x < bmp.width; ++x)
            bmp.pixels.push_back(uint8_t(x / 8 == 1 ? (7 - x % 8) * 3 + y % 8 : (x % 8) * 3 + y % 8 + (x / 16) * 40));
    WriteFile((dir / "pic.bmp").string(), MakeBmp(bmp));
    Bitmap source;
    ASSERT_TRUE(ReadBmp((dir / "pic.bmp").string(), source).ok);
    EditorProject picture;
    const TileSetRecord& set = picture.AddTileSet("pic", source, 8, 8);
    ASSERT_LT(set.Images.Count(), 15);
    picture.AddMap("m", set.TilesAcross, set.TilesDown, set.Cells);
    picture.Save((dir / "pic.kro").string());
    fs::create_directory(dir / "gen");

    for (const QStringList& form : {QStringList{}, QStringList{"--bin", "--lz77"}}) {
        SCOPED_TRACE(form.join(' ').toStdString());
        const ExportToolRun fromProject = Run(QStringList{"--hw", "--map", "m", "-o", "gen"} + form + QStringList{"pic.kro"});
        ASSERT_EQ(fromProject.exitCode, 0) << fromProject.err;
        const std::map<std::string, std::string> expected = Files(dir / "gen");
        ASSERT_FALSE(expected.empty());
        for (const auto& entry : fs::directory_iterator(dir / "gen"))
            fs::remove(entry.path());
        const ExportToolRun run =
            Run(QStringList{"--picture", "pic.bmp", "--tile-size", "8x8", "--hw", "-o", "gen"} + form + QStringList{"m"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(Files(dir / "gen"), expected);
        for (const auto& entry : fs::directory_iterator(dir / "gen"))
            fs::remove(entry.path());
    }
}
