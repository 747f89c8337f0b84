/*
 * Tests the export of a map as C source and header text, from the value of one screen entry up to
 * files that real compilers accept. BuildMapExport turns cells, size, paths and dates into two
 * strings; the tests search these for exact lines or compare them whole, and the callers save them
 * in a separate step. Each cell yields a 16-bit screen entry with its tile and flips, and a
 * collision byte with its code, in two arrays of the same order. The last part saves a map beside
 * a tile set, builds both with a host and an ARM compiler, and checks values and symbol sizes.
 */
#include "files/ExportFraming.h"
#include "files/MapExport.h"
#include "files/SaveFiles.h"
#include "files/TileExport.h"
#include "support/CheckProgram.h"
#include "support/ToolRun.h"

#include <QTemporaryDir>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Fixed dates keep the text the same on whatever day the tests run, which the comparison with
// stored files needs.
const FramingDates kDates{"12/21/26", "Dec 21 2026"};

// The paths only end up as text in the result; nothing is written to them, so the directory need
// not exist.
MapExportText Export(const std::string& name, const std::vector<MapCell>& cells, int width, int height,
                     const MapExportOptions& options = {})
{
    return BuildMapExport(name, cells, width, height, "/gba/" + name + ".c", "/gba/" + name + ".h", kDates, options);
}

std::string Hex(const char* format, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

/// The lines between an array's "={" and its "};", without the empty first one.
std::vector<std::string> ArrayLines(const std::string& source, const std::string& declaration)
{
    // The declaration must match up to the "={", size in brackets included, so a wrong array size
    // gives an empty result just as a missing array does.
    const size_t open = source.find(declaration + "={\n\n");
    if (open == std::string::npos)
        return {};
    // The 4 skips "={" and the two line ends after it.
    const size_t begin = open + declaration.size() + 4;
    // The closing line's own line end is left out of the cut. For a 2 x 1 map the piece is the
    // row, a line end and a tab, which splits into two lines, the second being the tab alone.
    const size_t end = source.find("\n};\n\n", begin);
    std::vector<std::string> lines;
    std::istringstream in(source.substr(begin, end - begin));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

// ---------------------------------------------------------------------------
// Whole files

TEST(MapExportGolden, SmallMapSourceAndHeaderMatchByteForByte)
{
    // Row 0: plain tile 5; tile 3 mirrored; tile 1 mirrored both ways with
    // left 2, right 3, up. Row 1: tile 1024 upside down; tile -1 mirrored
    // with the full-cell code 5; tile 1023 with every bit but the flips set.
    const std::vector<MapCell> cells{
        {5, 0x00}, {3, 0x01}, {1, 0x7B}, {1024, 0x02}, {-1, 0x15}, {1023, 0xFFFFFFFC},
    };
    // By the rules tested below, the screen rows are 0x0005, 0x0403, 0x0c01 and 0x0800, 0x0400,
    // 0x03ff, and the collision rows 0x00, 0x00, 0x17 and 0x00, 0x0a, 0x1f. The paths given here
    // are written into the text, so changing them means changing the stored files.
    const MapExportText text = BuildMapExport("level1", cells, 3, 2, "/gba/level1.c", "/gba/level1.h", kDates);
    const std::filesystem::path data = KARO_TEST_DATA;
    EXPECT_EQ(text.source, ReadText(data / "export" / "level1.c"));
    EXPECT_EQ(text.header, ReadText(data / "export" / "level1.h"));
}

// ---------------------------------------------------------------------------
// Screen entries

TEST(ScreenEntry, CellGivesItsTileIndexInRangeAndItsFlipsOnly)
{
    struct Case {
        int32_t tile;
        uint32_t attributes;
        uint16_t raw;
    };
    // A tile outside 0 to 1023 becomes tile 0 and is not cut to ten bits: 1025 gives 0, not 1, and
    // -1 gives 0, not 0x3ff. The flips survive this, at 0x400 for X and 0x800 for Y, so tile 1024
    // with both is 0x0c00.
    const Case cases[] = {
        {5, 0x00, 0x0005},        {3, 0x01, 0x0403},        {1, 0x03, 0x0c01},
        {1023, 0x00, 0x03ff},     {1024, 0x00, 0x0000},     {1024, 0x03, 0x0c00},
        {1025, 0x00, 0x0000},     {-1, 0x01, 0x0400},       {-1024, 0x02, 0x0800},
        {INT_MIN, 0x03, 0x0c00},  {INT_MAX, 0x00, 0x0000},  {0x10000 + 7, 0x00, 0x0000},
        // Collision code, duplicate mark and the upper bits stay out.
        {7, 0xFFFFFFFC, 0x0007},  {7, 0x7F, 0x0c07},
    };
    for (const Case& c : cases) {
        const MapCell cell{c.tile, c.attributes};
        const ScreenEntry entry = ScreenEntry::FromCell(cell);
        EXPECT_EQ(entry.Raw(), c.raw) << c.tile << " / " << c.attributes;
        EXPECT_EQ(entry.PaletteBank(), 0);
        // Exporting the same cell as a 1 x 1 map shows that the written text agrees with FromCell.
        const std::string screen = ArrayLines(Export("m", {cell}, 1, 1).source, "unsigned short\tg_puhMapData_m[1]")[0];
        EXPECT_EQ(screen, "\t" + Hex("0x%04x,", c.raw)) << c.tile << " / " << c.attributes;
    }
}

TEST(ScreenEntry, EveryRawValueReadsBackAndSplitsIntoItsFields)
{
    // The counter is an int because a 16-bit one would wrap from 0xFFFF to 0 and never end the
    // loop. ASSERT stops at the first wrong value, where EXPECT could report thousands.
    for (int raw = 0; raw <= 0xFFFF; ++raw) {
        const ScreenEntry entry{uint16_t(raw)};
        ASSERT_EQ(entry.Raw(), raw);
        ASSERT_EQ(entry.TileIndex(), raw & 0x3FF);
        ASSERT_EQ(entry.XFlip(), (raw & 0x400) != 0);
        ASSERT_EQ(entry.YFlip(), (raw & 0x800) != 0);
        ASSERT_EQ(entry.PaletteBank(), raw >> 12);
        // This constructor takes no palette bank, so the top four bits come back as 0: 0xF403 is
        // rebuilt as 0x0403.
        const ScreenEntry rebuilt(entry.TileIndex(), entry.XFlip(), entry.YFlip());
        ASSERT_EQ(rebuilt.Raw(), raw & 0x0FFF) << raw;
    }
}

TEST(MapExportScreen, TwoByOneMapIsOneLineFollowedByALineEndAndATab)
{
    const MapExportText text = Export("m", {{5, 0}, {3, MapCell::XFlipBit}}, 2, 1);
    // The last value of a row has a comma too, and the tab that would begin another row stays
    // behind on a line of its own.
    EXPECT_NE(text.source.find("g_puhMapData_m[2]={\n\n\t0x0005,0x0403,\n\t\n};\n\n"), std::string::npos)
        << text.source;
}

// ---------------------------------------------------------------------------
// Collision bytes

TEST(MapExportCollision, CodeBitsBecomeUpRightLeftFromBitZero)
{
    struct Case {
        uint32_t attributes;
        int byte;
    };
    // The fields change places: up goes from bit 4 of the code to bit 0, right from bits 2-3 to
    // bits 1-2, and left from bits 0-1 to bits 3-4. For 0x78 the code is 0x1E, so left 2 gives
    // 0x10, right 3 gives 0x06 and up gives 0x01, together 0x17.
    const Case cases[] = {
        {0x78, 0x17},       // left 2, right 3, up
        {0x00, 0x00},       // no collision
        {0x7C, 0x1f},       // left 3, right 3, up
        {0x04, 0x08},       // left 1 alone
        {0x10, 0x02},       // right 1 alone
        {0x40, 0x01},       // up flag alone
        {0xFFFFFF83, 0x00}, // flips, duplicate mark and upper bits carry no code
        {0xFFFFFFFF, 0x1f},
    };
    for (const Case& c : cases) {
        const MapExportText text = Export("m", {{9, c.attributes}}, 1, 1);
        const std::vector<std::string> lines = ArrayLines(text.source, "unsigned char\tg_pubMapCollision_m[1]");
        // One row and the closing tab line. Stopping here also keeps lines[0] from being read when
        // the array was not found.
        ASSERT_EQ(lines.size(), 2u) << c.attributes;
        EXPECT_EQ(lines[0], "\t" + Hex("0x%02x,", c.byte)) << std::hex << c.attributes;
    }
}

// ---------------------------------------------------------------------------
// Sizes and order

TEST(MapExportSize, ArraysHoldOneLineOfWidthValuesPerRow)
{
    struct Case {
        int width, height;
    };
    // The sizes include a single cell, a single column and heights different from the width, where
    // mixing up rows and columns would show.
    for (const Case c : {Case{64, 64}, Case{1, 1}, Case{1, 3}, Case{5, 2}, Case{3, 64}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Cell i names tile i (mod 1024) so that the order can be read back.
        std::vector<MapCell> cells(size_t(c.width * c.height));
        // The tile stays below 1024 because a larger one would be written as 0 and no longer show
        // its place. The codes run through all 32 values, moved up to where the attributes keep
        // them.
        for (size_t i = 0; i < cells.size(); ++i)
            cells[i] = {int32_t(i % 1024), uint32_t((i % 32) << 2)};
        const MapExportText text = Export("m", cells, c.width, c.height);
        const std::string n = std::to_string(c.width * c.height);

        EXPECT_NE(text.source.find("\tg_uhMapData_m_Width = " + std::to_string(c.width) + ";\n"), std::string::npos);
        EXPECT_NE(text.source.find("\tg_uhMapData_m_Height = " + std::to_string(c.height) + ";\n\n"),
                  std::string::npos);
        EXPECT_NE(text.header.find("extern unsigned short\tg_puhMapData_m[" + n + "];\n"), std::string::npos);
        EXPECT_NE(text.header.find("extern unsigned char\tg_pubMapCollision_m[" + n + "];\n\n"), std::string::npos);

        const std::vector<std::string> screen = ArrayLines(text.source, "unsigned short\tg_puhMapData_m[" + n + "]");
        const std::vector<std::string> collision =
            ArrayLines(text.source, "unsigned char\tg_pubMapCollision_m[" + n + "]");
        // One line per row, then the line of the last row's tab alone.
        ASSERT_EQ(screen.size(), size_t(c.height) + 1);
        ASSERT_EQ(collision.size(), size_t(c.height) + 1);
        EXPECT_EQ(screen.back(), "\t");
        EXPECT_EQ(collision.back(), "\t");
        for (int row = 0; row < c.height; ++row) {
            std::string screenRow = "\t", collisionRow = "\t";
            for (int col = 0; col < c.width; ++col) {
                const MapCell& cell = cells[size_t(row * c.width + col)];
                // No cell has a flip and each tile is in range, so the tile index is already the
                // full screen entry.
                screenRow += Hex("0x%04x,", cell.TileIndex);
                // ExportByte supplies the expected value, so this checks the order and the layout
                // of the bytes; their bit order has its own test above.
                collisionRow += Hex("0x%02x,", cell.CollisionCode().ExportByte());
            }
            ASSERT_EQ(screen[size_t(row)], screenRow) << "row " << row;
            ASSERT_EQ(collision[size_t(row)], collisionRow) << "row " << row;
        }
    }
}

TEST(MapExportSize, SizeThatDoesNotMatchTheCellsIsRefused)
{
    struct Case {
        int width, height;
        size_t cells;
    };
    // A matching count is not enough. 0 x 0 matches no cells, and -1 x -1 and -2 x 3 fail on their
    // sign even where the product or its size fits the count. 65536 x 65536 is 2 to the power 32,
    // which cut to 32 bits would be 0 and seem to match the empty vector.
    const Case cases[] = {{2, 2, 3}, {2, 2, 5}, {0, 0, 0}, {0, 4, 0}, {-1, -1, 1}, {-2, 3, 6}, {65536, 65536, 0}};
    for (const Case& c : cases) {
        const std::vector<MapCell> cells(c.cells);
        EXPECT_THROW(BuildMapExport("m", cells, c.width, c.height, "/gba/m.c", "/gba/m.h", kDates),
                     std::invalid_argument)
            << c.width << "x" << c.height << " with " << c.cells;
    }
}

// ---------------------------------------------------------------------------
// Names and paths

TEST(MapExportNames, MapNameIsWrittenAsIdentifierInEveryVariable)
{
    // The space and the hyphen become underscores, and the leading digit gets one in front, giving
    // _2_caves_x. After the prefix's own underscore that makes two in a row.
    const MapExportText text =
        BuildMapExport("2 caves-x", std::vector<MapCell>(4), 2, 2, "/gba/caves.c", "/gba/caves.h", kDates);
    for (const std::string& file : {text.source, text.header}) {
        EXPECT_EQ(file.find("2 caves-x"), std::string::npos);
        // The tab in front pins the start of the name, so a variable with something else before
        // the prefix would not match.
        for (const char* variable : {"g_uhMapData__2_caves_x_Width", "g_uhMapData__2_caves_x_Height",
                                     "g_puhMapData__2_caves_x[4]", "g_pubMapCollision__2_caves_x[4]"})
            EXPECT_NE(file.find(std::string("\t") + variable), std::string::npos) << variable;
    }
}

TEST(MapExportNames, GuardAndFileLinesComeFromThePathsNotTheMapName)
{
    // The guard uses only the file name of the header path, in capitals, with other characters
    // turned into underscores: "my-map 1.h" gives _MY_MAP_1_H. The FILE lines keep the path as it
    // was given.
    const MapExportText text =
        BuildMapExport("level1", std::vector<MapCell>(1), 1, 1, "/gba/my-map 1.c", "/gba/my-map 1.h", kDates);
    EXPECT_NE(text.header.find("\tFILE:\t\t\t/gba/my-map 1.h\n"), std::string::npos);
    EXPECT_NE(text.header.find("#ifndef _MY_MAP_1_H\n#define _MY_MAP_1_H\n"), std::string::npos);
    EXPECT_NE(text.header.find("#endif // _MY_MAP_1_H\n"), std::string::npos);
    EXPECT_NE(text.source.find("\tFILE:\t\t\t/gba/my-map 1.c\n"), std::string::npos);
    EXPECT_NE(text.source.find("\tDESCRIPTION:\tGameboy Advance Map Data\n"), std::string::npos);
    // The source has no preprocessor line at all, so it does not include its own header.
    EXPECT_EQ(text.source.find('#'), std::string::npos);
}

TEST(MapExportPaths, ChosenNameGivesTheSourceAndTheHeaderBesideIt)
{
    struct Case {
        const char* chosen;
        const char* source;
        const char* header;
    };
    // A chosen ".txt" name is the source itself; the header takes ".h".
    const Case cases[] = {
        {"level1.c", "level1.c", "level1.h"},
        {"level1.txt", "level1.txt", "level1.h"},
        {"level1", "level1.c", "level1.h"},
        {"level1.h", "level1.c", "level1.h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        // A directory of its own for each case lets the listing below show exactly what that case
        // wrote.
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        const std::filesystem::path root = tmp.path().toStdString();
        const std::string chosen = (root / c.chosen).string();
        // Both names are derived from the chosen one. When that ends in ".h", the source has to
        // move to ".c", or both texts would go to the same file.
        const std::string source = ExportSourcePath(chosen), header = ExportHeaderPath(chosen);
        EXPECT_EQ(source, (root / c.source).string());
        EXPECT_EQ(header, (root / c.header).string());

        const MapExportText text = BuildMapExport("level1", std::vector<MapCell>{{4, 0}}, 1, 1, source, header, kDates);
        const FileToSave files[] = {WholeFile(source, SaveMode::Text, text.source),
                                    WholeFile(header, SaveMode::Text, text.header)};
        ASSERT_TRUE(SaveFiles(files).ok);
        std::set<std::string> written;
        for (const auto& entry : std::filesystem::directory_iterator(root))
            written.insert(entry.path().filename().string());
        // Comparing the whole set also fails on an extra file, such as one left over under the
        // chosen name.
        EXPECT_EQ(written, (std::set<std::string>{c.source, c.header}));
        EXPECT_EQ(ReadText(root / c.source), text.source);
        EXPECT_EQ(ReadText(root / c.header), text.header);
        EXPECT_NE(text.source.find("\tFILE:\t\t\t" + source + "\n"), std::string::npos);
        // The guard follows the header name, which is level1.h in each case whatever ending was
        // chosen.
        EXPECT_NE(text.header.find("#ifndef _LEVEL1_H\n"), std::string::npos);
    }
}

// ---------------------------------------------------------------------------
// The const option

TEST(MapExportConst, DeclaresEveryArrayAndCountConstAndChangesNothingElse)
{
    const std::vector<MapCell> cells{{5, 0x00}, {3, 0x01}, {1, 0x7B}, {1024, 0x02}};
    const MapExportText plain = Export("level1", cells, 2, 2);
    const MapExportText constant = Export("level1", cells, 2, 2, {.constData = true});

    EXPECT_EQ(plain.source.find("const"), std::string::npos);
    EXPECT_EQ(plain.header.find("const"), std::string::npos);
    // The line end at the front makes const the first word of its line, or the word right after
    // extern in the header.
    for (const char* line : {"\nconst unsigned short\tg_uhMapData_level1_Width = 2;\n",
                             "\nconst unsigned short\tg_uhMapData_level1_Height = 2;\n",
                             "\nconst unsigned short\tg_puhMapData_level1[4]={\n",
                             "\nconst unsigned char\tg_pubMapCollision_level1[4]={\n"})
        EXPECT_NE(constant.source.find(line), std::string::npos) << line;
    for (const char* line : {"\nextern const unsigned short\tg_uhMapData_level1_Width;\n",
                             "\nextern const unsigned short\tg_uhMapData_level1_Height;\n",
                             "\nextern const unsigned short\tg_puhMapData_level1[4];\n",
                             "\nextern const unsigned char\tg_pubMapCollision_level1[4];\n"})
        EXPECT_NE(constant.header.find(line), std::string::npos) << line;

    // Taking the four qualifiers out of each file gives the plain text back.
    const auto withoutConst = [](std::string text) {
        int removed = 0;
        // Each round erases the six characters of "const ", so the match is gone and the loop ends
        // once none is left. The count must be 4: width, height and the two arrays.
        for (size_t at; (at = text.find("const unsigned")) != std::string::npos; ++removed)
            text.erase(at, 6);
        return std::make_pair(text, removed);
    };
    EXPECT_EQ(withoutConst(constant.source), std::make_pair(plain.source, 4));
    EXPECT_EQ(withoutConst(constant.header), std::make_pair(plain.header, 4));
}

// ---------------------------------------------------------------------------
// An exported map and tile set in the compilers of a GBA build

namespace {

/// A 5 x 3 map named "1st level" and a tile set named "forest" of two 8 x 8
/// images, exported side by side into a directory whose name holds comment
/// markers, with a check program that includes both headers. The parameter
/// is the map export's const option.
class MapAndTilesCompile : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // A failed ASSERT leaves SetUp at once, and the test body is then not run.
        ASSERT_TRUE(tmp.isValid());
        // Between its slashes the name reads as an opening and a closing comment marker. Since the
        // path appears in the FILE line inside a comment, copying it unchanged would end that
        // comment early and break the build.
        dir = std::filesystem::path(tmp.path().toStdString()) / "*odd*";
        std::filesystem::create_directory(dir);

        // Cell i names tile i except the cells the check program looks at.
        std::vector<MapCell> cells(15);
        for (size_t i = 0; i < cells.size(); ++i)
            cells[i] = {int32_t(i + 40), 0};
        // These three export as 0x0403, 0x0c01 and 0x0800, the last because tile 1024 is out of
        // range and only its flip remains. Cells 7 and 14 also carry codes, giving collision bytes
        // 0x17 and 0x0a.
        cells[1] = {3, MapCell::XFlipBit};
        cells[7] = {1, 0x7B};
        cells[14] = {1024, MapCell::YFlipBit | 0x14};
        const std::string mapChosen = (dir / "my-map 1.c").string();
        // Today's dates will do here, as the text is compiled and not compared with a stored copy.
        const MapExportText map = BuildMapExport("1st level", cells, 5, 3, ExportSourcePath(mapChosen),
                                                 ExportHeaderPath(mapChosen), CurrentFramingDates(),
                                                 {.constData = GetParam()});

        ImageList images(8, 8);
        std::vector<uint8_t> pixels(64);
        for (int k = 0; k < 2; ++k) {
            // Image 0 holds the values 0 to 63 and image 1 the values 100 to 163. They fit a byte
            // and share none, so swapped or shifted images would differ.
            for (size_t p = 0; p < pixels.size(); ++p)
                pixels[p] = uint8_t(k * 100 + int(p));
            images.AddPixels(pixels.data());
        }
        // The braces set every entry to zero, so entry 1 is the only one with a colour.
        Palette256 palette{};
        palette[1] = {255, 0, 0, 0};
        images.SetPalette(palette);
        const std::string tilesChosen = (dir / "forest.c").string();
        const FileToSave files[] = {WholeFile(ExportSourcePath(mapChosen), SaveMode::Text, map.source),
                                    WholeFile(ExportHeaderPath(mapChosen), SaveMode::Text, map.header)};
        ASSERT_TRUE(SaveFiles(files).ok);
        ASSERT_TRUE(SaveTileExport("forest", images, palette, ExportSourcePath(tilesChosen),
                                   ExportHeaderPath(tilesChosen), CurrentFramingDates())
                        .ok);
        // The stream is a temporary that closes at the end of this statement, so check.c is
        // complete on disk before a compiler opens it.
        std::ofstream(dir / "check.c") << MapAndTilesCheckProgram("my-map 1.h", "forest.h", 0x001f);
    }

    // The tools run in this directory, which is why the tests pass bare file names.
    QString Dir() const { return QString::fromStdString(dir.string()); }

    // Deletes the directory when destroyed, so it has to be a member and outlive the compiler runs
    // of the test.
    QTemporaryDir tmp;
    std::filesystem::path dir;
};

// With -Werror a mere warning in the exported text fails the build.
const QStringList kStrictC{"-std=c99", "-Wall", "-Wextra", "-Werror"};
// With -c the compiler stops at the object file, so no start-up code or linker script is needed.
const QStringList kArm{"-mthumb", "-mcpu=arm7tdmi", "-c"};

/// Size and type letter of each symbol of an object file, from nm -S.
struct Symbol {
    unsigned long size = 0;
    char type = '?';
};

std::map<std::string, Symbol> Symbols(const std::string& output)
{
    std::map<std::string, Symbol> symbols;
    std::istringstream lines(output);
    // Reads word by word, so it relies on each symbol having all four fields: address, size, type,
    // name. The size is hexadecimal: 0000001e is 30 bytes.
    for (std::string address, size, type, name; lines >> address >> size >> type >> name;)
        symbols[name] = {std::stoul(size, nullptr, 16), type[0]};
    return symbols;
}

} // namespace

TEST_P(MapAndTilesCompile, HostCompilerBuildsAndRunsBothStrictly)
{
    // The file name with a space is one list element, so it reaches the compiler as a single
    // argument.
    const RunResult build =
        RunTool(KARO_HOST_CC, kStrictC + QStringList{"my-map 1.c", "forest.c", "check.c", "-o", "check"}, Dir());
    // A tool that could not be started is reported apart from one that ran and failed, so a
    // missing compiler is not mistaken for a bad export.
    ASSERT_TRUE(build.started) << "host C compiler not found: " << KARO_HOST_CC;
    ASSERT_EQ(build.exitCode, 0) << build.output;
    // The build only proves that the text is valid C; running the program is what compares the
    // exported values, with exit code 0 for a match.
    const RunResult check = RunTool((dir / "check").string(), {}, Dir());
    ASSERT_TRUE(check.started);
    EXPECT_EQ(check.exitCode, 0) << "the exported values differ from the map or the tile set";
}

TEST_P(MapAndTilesCompile, ArmCompilerBuildsBothAndEveryArrayHasItsDeclaredSize)
{
    // The check program is compiled here too, though not linked or run, to show that both headers
    // can be included together in an ARM build.
    const std::pair<const char*, const char*> builds[] = {
        {"my-map 1.c", "map.o"}, {"forest.c", "tiles.o"}, {"check.c", "check.o"}};
    for (const auto& [source, object] : builds) {
        const RunResult build = RunTool(KARO_ARM_GCC, kArm + kStrictC + QStringList{source, "-o", object}, Dir());
        ASSERT_TRUE(build.started) << "arm-none-eabi-gcc not found: " << KARO_ARM_GCC;
        ASSERT_EQ(build.exitCode, 0) << source << ":\n" << build.output;
    }
    const RunResult mapNm = RunTool(KARO_ARM_NM, {"-S", "map.o"}, Dir());
    ASSERT_TRUE(mapNm.started) << "arm-none-eabi-nm not found: " << KARO_ARM_NM;
    ASSERT_EQ(mapNm.exitCode, 0) << mapNm.output;
    const RunResult tilesNm = RunTool(KARO_ARM_NM, {"-S", "tiles.o"}, Dir());
    ASSERT_EQ(tilesNm.exitCode, 0) << tilesNm.output;

    // Initialised data is 'D' (RAM); const data is 'R' (.rodata, ROM).
    const char mapType = GetParam() ? 'R' : 'D';
    const std::map<std::string, Symbol> map = Symbols(mapNm.output);
    // The map has 15 cells, so its screen entries take 15 * 2 = 30 bytes and its collision codes
    // 15. Comparing the number of symbols first makes an additional one in the object file fail as
    // well.
    const std::pair<const char*, unsigned long> mapSizes[] = {{"g_uhMapData__1st_level_Width", 2},
                                                              {"g_uhMapData__1st_level_Height", 2},
                                                              {"g_puhMapData__1st_level", 30},
                                                              {"g_pubMapCollision__1st_level", 15}};
    EXPECT_EQ(map.size(), std::size(mapSizes)) << mapNm.output;
    for (const auto& [name, size] : mapSizes) {
        ASSERT_TRUE(map.contains(name)) << name << "\n" << mapNm.output;
        EXPECT_EQ(map.at(name).size, size) << name;
        EXPECT_EQ(map.at(name).type, mapType) << name;
    }
    // One 16-bit count, 256 palette entries of 2 bytes each, and two images of 64 one-byte pixels.
    // A missing symbol makes at() throw, which fails the test.
    const std::map<std::string, Symbol> tiles = Symbols(tilesNm.output);
    EXPECT_EQ(tiles.at("g_puhTileCount_forest").size, 2u) << tilesNm.output;
    EXPECT_EQ(tiles.at("g_puhTilePal_forest").size, 512u) << tilesNm.output;
    EXPECT_EQ(tiles.at("g_pubTileData_forest").size, 128u) << tilesNm.output;
}

// Runs each test of the fixture with the const option off and on; the function names the two runs,
// which would otherwise be numbered.
INSTANTIATE_TEST_SUITE_P(ConstOption, MapAndTilesCompile, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Const" : "Plain"; });
