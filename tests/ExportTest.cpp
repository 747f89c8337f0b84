/*
 * Checks the export of tile sets as C source and header, from single conversions up to files that
 * real compilers build. Most text checks make a small tile set with MakeTiles, let Export stream
 * both files into strings with fixed dates, and search or compare that text without touching the
 * disk. The checks of saved files go through SaveTileExport into a temporary directory. The last
 * group runs the host, ARM and gcc compilers there and compares sizes and values with the tile set
 * that went in.
 */
#include "files/CIdentifier.h"
#include "files/ExportFraming.h"
#include "files/SaveFiles.h"
#include "files/TileExport.h"
#include "platform/Convert.h"
#include "support/FprintfTileExport.h"
#include "support/ToolRun.h"

#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Fixed, so that the same tile set gives the same text on any day. The golden files are compared
// with text framed by these dates and by the default path /gba/forest, so a change to either calls
// for new golden files.
const FramingDates kDates{"12/21/26", "Dec 21 2026"};

/// A tile set's images and palette, made in the test.
struct TileSetFixture {
    ImageList images;
    Palette256 palette{};
};

/// count images of w x h pixels, pixel (x, y) of image k given by value.
template <typename Value>
TileSetFixture MakeTiles(int w, int h, int count, Value value)
{
    TileSetFixture set{ImageList(w, h), {}};
    // One buffer serves all images, so AddPixels has to be done with the pixels before the next
    // pass overwrites them.
    std::vector<uint8_t> pixels(size_t(w) * size_t(h));
    for (int k = 0; k < count; ++k) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels[size_t(y) * size_t(w) + size_t(x)] = uint8_t(value(k, x, y));
        set.images.AddPixels(pixels.data());
    }
    // Values wrap at 256: entry 255 is red 255, green 0, blue 1785 mod 256 = 249, which is 0x7c1f
    // in fifteen bits, the value the compiled check expects. The fourth byte is set to something
    // other than zero so that it would show if it got into a colour.
    for (int i = 0; i < 256; ++i)
        set.palette[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 0x5a};
    set.images.SetPalette(set.palette);
    return set;
}

/// What a writer puts into a stream, as one text.
std::string Streamed(const std::function<void(ByteStream&)>& write)
{
    // The sink gathers the pieces in the order they come and reports each as written. The text is
    // returned only after Finish(), and a failed Finish() is noted with EXPECT, since ASSERT
    // cannot be used in a function that returns a value.
    std::string text;
    ByteStream out([&](std::string_view bytes) {
        text.append(bytes);
        return true;
    });
    write(out);
    EXPECT_TRUE(out.Finish());
    return text;
}

/// The two files of a tile export, as text.
struct TileExportText {
    std::string source;
    std::string header;
};

// No file is made here: base only supplies the paths that the framing shows and takes the guard
// name from.
TileExportText Export(const std::string& name, const TileSetFixture& set, const std::string& base = "/gba/forest",
                      const TileExportOptions& options = {})
{
    return {Streamed([&](ByteStream& out) {
                WriteTileExportSource(out, name, set.images, set.palette, base + ".c", kDates, options);
            }),
            Streamed([&](ByteStream& out) {
                WriteTileExportHeader(out, name, set.images, base + ".h", kDates, options);
            })};
}

// getline drops the line ends, so expected lines are written without them.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Builds a row as the source file has it: a tab, then five characters for each byte value, so
// eight values make 1 + 8 * 5 = 41 characters. A value above 0xff would make the row longer and no
// longer match.
std::string HexRow(const std::vector<int>& values)
{
    std::string row = "\t";
    char buf[8];
    for (const int v : values) {
        std::snprintf(buf, sizeof buf, "0x%02x,", v);
        row += buf;
    }
    return row;
}

} // namespace

// ---------------------------------------------------------------------------
// Whole files

TEST(TileExportGolden, TinyTileSetSourceAndHeaderMatchByteForByte)
{
    // The two images of 128 pixels hold each value from 0 to 255 once: the last pixel of the
    // second is 128 + 7 * 16 + 15 = 255. A pixel that is moved or lost therefore changes the text.
    const auto set = MakeTiles(16, 8, 2, [](int k, int x, int y) { return k * 128 + y * 16 + x; });
    const TileExportText text = Export("forest", set);
    const std::filesystem::path data = KARO_TEST_DATA;
    EXPECT_EQ(text.source, ReadText(data / "export" / "forest.c"));
    EXPECT_EQ(text.header, ReadText(data / "export" / "forest.h"));
}

// The saved files, streamed through many buffers of text, are those the
// plain one-fprintf-per-value export writes under the same names.
TEST(TileExportGolden, SavedFilesMatchThePlainExportByteForByte)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path root = dir.path().toStdString();
    std::mt19937 random(5);
    // 6000 images of 128 pixels at five characters a value make more than 3.8 million characters.
    // The seed is fixed, so each run exports the same pixels.
    const auto set = MakeTiles(16, 8, 6000, [&](int, int, int) { return int(random() & 0xff); });
    const std::string source = (root / "t.c").string(), header = (root / "t.h").string();
    FprintfTileExport("set 1", set.images, set.palette, source, header, kDates);
    // Both exports must use the same paths, because the path is part of the banner. The plain text
    // is therefore read into memory before the files make room for the second export.
    const std::string plainSource = ReadText(source), plainHeader = ReadText(header);
    // Makes sure the text really spans several buffers, so that the places where one ends and the
    // next begins are covered.
    ASSERT_GT(plainSource.size(), 3 * ByteStream::Capacity);
    // Without the removal, a save that wrote nothing would be compared with the files the plain
    // export left behind and pass.
    std::filesystem::remove(source);
    std::filesystem::remove(header);
    const SaveResult saved = SaveTileExport("set 1", set.images, set.palette, source, header, kDates);
    ASSERT_TRUE(saved.ok) << saved.message;
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of text, as
    // EXPECT_EQ would.
    EXPECT_TRUE(ReadText(source) == plainSource);
    EXPECT_EQ(ReadText(header), plainHeader);
}

// ---------------------------------------------------------------------------
// Palette

TEST(TileExportPalette, EntriesBecomeFifteenBitColours)
{
    struct Case {
        PaletteEntry entry;
        uint16_t value;
    };
    // Each channel keeps its top five bits, with red lowest and blue highest: {8, 16, 24} gives 1
    // + (2 << 5) + (3 << 10) = 0x0c41. The low three bits are cut off and not rounded, so 7
    // becomes 0. The fourth byte has no effect, as the row with 0xff shows.
    const Case cases[] = {
        {{8, 16, 24, 0}, 0x0c41},  {{255, 255, 255, 0}, 0x7fff}, {{255, 0, 0, 0}, 0x001f},
        {{0, 0, 255, 0xff}, 0x7c00}, {{7, 7, 7, 0}, 0x0000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bgr555(c.entry), c.value) << int(c.entry.red) << "," << int(c.entry.green) << "," << int(c.entry.blue);

    auto set = MakeTiles(8, 8, 1, [](int, int, int) { return 0; });
    // Changes only the palette passed to the writer; the image list was given the earlier one. The
    // colours found below show that the passed palette is the one written.
    set.palette[0] = {8, 16, 24, 0};
    set.palette[1] = {255, 255, 255, 0};
    set.palette[2] = {255, 0, 0, 0};
    const std::string source = Export("p", set).source;
    EXPECT_NE(source.find("[256]={\n\n\t0x0c41,0x7fff,0x001f,"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Tile data

TEST(TileExportData, CountsSizesAndSpriteComments)
{
    struct Case {
        int w, h, images;
        int tiles;
        int bytes;
        const char* lastComment;
    };
    // A tile is 8 x 8 pixels of one byte each, so ten 16 x 16 images give 10 * 4 = 40 tiles and 40
    // * 64 = 2560 bytes. The comment names the image and its first tile: image 9 starts at tile 9
    // * 4 = 36.
    const Case cases[] = {
        {8, 8, 10, 10, 640, "// Sprite 9 Tile 9"},
        {16, 16, 10, 40, 2560, "// Sprite 9 Tile 36"},
        {16, 8, 3, 6, 384, "// Sprite 2 Tile 4"},
        {8, 24, 2, 6, 384, "// Sprite 1 Tile 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const auto set = MakeTiles(c.w, c.h, c.images, [](int k, int x, int y) { return k + x + y; });
        const TileExportText text = Export("t", set);
        const std::string bytes = std::to_string(c.bytes);
        EXPECT_EQ(HardwareTileCount(set.images), c.tiles);
        EXPECT_NE(text.source.find("\tg_puhTileCount_t = " + std::to_string(c.tiles) + ";\n"), std::string::npos);
        EXPECT_NE(text.source.find("\tg_pubTileData_t[" + bytes + "]={\n"), std::string::npos);
        EXPECT_NE(text.source.find(std::string("\n\t") + c.lastComment + "\n"), std::string::npos);
        EXPECT_NE(text.header.find("extern unsigned char\tg_pubTileData_t[" + bytes + "];\n"), std::string::npos);

        // One line per pixel row of every 8 x 8 tile, eight values each.
        size_t rows = 0;
        // A data row is 41 characters long: a tab and eight values of five. Palette values take
        // seven characters, and no number of them makes a row of 41, so palette rows are not
        // counted.
        for (const std::string& line : Lines(text.source))
            rows += line.size() == 41 && line.rfind("\t0x", 0) == 0 && line.back() == ',';
        EXPECT_EQ(rows, size_t(c.tiles) * 8);
    }
}

TEST(TileExportData, SixteenPixelImagesAreCutIntoHardwareTilesInReadingOrder)
{
    // Within one image, y * 16 + x differs for all 256 pixels, and adding k * 37 keeps them
    // distinct modulo 256. Any two swapped pixels, rows or quarters therefore show.
    const auto value = [](int k, int x, int y) { return (k * 37 + y * 16 + x) & 0xff; };
    const auto set = MakeTiles(16, 16, 10, value);
    const std::vector<std::string> lines = Lines(Export("t", set).source);
    size_t at = 0;
    // Image 3 starts at tile 3 * 4 = 12, hence the comment searched for.
    while (at < lines.size() && lines[at] != "\t// Sprite 3 Tile 12")
        ++at;
    // Fails when the comment is not found and also when fewer than 32 lines follow it, so the
    // indexing below stays within the vector.
    ASSERT_LT(at + 32, lines.size()) << "no comment for image 3";
    // Top-left, top-right, bottom-left, bottom-right quarter, 8 rows each.
    int line = 1;
    for (int ty = 0; ty < 2; ++ty) {
        for (int tx = 0; tx < 2; ++tx) {
            for (int y = 0; y < 8; ++y, ++line) {
                std::vector<int> row;
                for (int x = 0; x < 8; ++x)
                    row.push_back(value(3, tx * 8 + x, ty * 8 + y));
                EXPECT_EQ(lines[at + size_t(line)], HexRow(row)) << "quarter " << tx << "," << ty << " row " << y;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Names

TEST(CIdentifier, OutsideCharactersBecomeUnderscores)
{
    // The conversion works on bytes: the accented letter is two bytes in UTF-8 and becomes two
    // underscores. A leading digit gets an underscore in front and is kept, and an empty name
    // becomes a single underscore, so the result is never empty.
    const std::pair<std::string, std::string> cases[] = {
        {"forest", "forest"}, {"my tiles-2", "my_tiles_2"}, {"2nd", "_2nd"}, {"", "_"},
        {"_ok9", "_ok9"},     {"caf\xc3\xa9", "caf__"},   {"a*/b", "a__b"}, {"9", "_9"},
    };
    for (const auto& [name, id] : cases)
        EXPECT_EQ(CIdentifier(name), id) << name;
}

TEST(TileExportNames, TileSetNameIsWrittenAsIdentifierInEveryVariable)
{
    const auto set = MakeTiles(8, 8, 1, [](int, int, int) { return 1; });
    const TileExportText text = Export("2 trees-x", set);
    for (const std::string& file : {text.source, text.header}) {
        // The raw name must not appear anywhere in either file, comments included.
        EXPECT_EQ(file.find("2 trees-x"), std::string::npos);
        // The doubled underscore is the one that ends the prefix followed by the one put before
        // the leading digit.
        EXPECT_NE(file.find("g_puhTileCount__2_trees_x"), std::string::npos);
        EXPECT_NE(file.find("g_puhTilePal__2_trees_x[256]"), std::string::npos);
        EXPECT_NE(file.find("g_pubTileData__2_trees_x[64]"), std::string::npos);
    }
}

// ---------------------------------------------------------------------------
// The const option

TEST(TileExportConst, DeclaresTheCountPaletteAndDataConstAndChangesNothingElse)
{
    // Three images of 8 x 16 pixels make 6 tiles and 6 * 64 = 384 bytes, the numbers in the lines
    // expected below.
    const auto set = MakeTiles(8, 16, 3, [](int k, int x, int y) { return k * 9 + x + y; });
    const TileExportText plain = Export("forest", set);
    const TileExportText constant = Export("forest", set, "/gba/forest", {.constData = true});

    // The plain files must not hold the word at all; otherwise the removal further down would
    // prove nothing about what the option adds.
    EXPECT_EQ(plain.source.find("const"), std::string::npos);
    EXPECT_EQ(plain.header.find("const"), std::string::npos);
    for (const char* line : {"\nconst unsigned short\tg_puhTileCount_forest = 6;\n",
                             "\nconst unsigned short\tg_puhTilePal_forest[256]={\n",
                             "\nconst unsigned char\tg_pubTileData_forest[384]={\n"})
        EXPECT_NE(constant.source.find(line), std::string::npos) << line;
    for (const char* line : {"\nextern const unsigned short\tg_puhTileCount_forest;\n",
                             "\nextern const unsigned short\tg_puhTilePal_forest[256];\n",
                             "\nextern const unsigned char\tg_pubTileData_forest[384];\n"})
        EXPECT_NE(constant.header.find(line), std::string::npos) << line;

    // Taking the three qualifiers out of each file gives the plain text back.
    const auto withoutConst = [](std::string text) {
        int removed = 0;
        // Erases the word with the blank after it, six characters, and searches again from the
        // start. Each pass takes out one match, so the loop ends, and the count tells three
        // qualifiers from more or fewer.
        for (size_t at; (at = text.find("const unsigned")) != std::string::npos; ++removed)
            text.erase(at, 6);
        return std::make_pair(text, removed);
    };
    EXPECT_EQ(withoutConst(constant.source), std::make_pair(plain.source, 3));
    EXPECT_EQ(withoutConst(constant.header), std::make_pair(plain.header, 3));

    // The saved files carry the option too.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string base = dir.path().toStdString() + "/forest";
    const SaveResult saved =
        SaveTileExport("forest", set.images, set.palette, base + ".c", base + ".h", kDates, {.constData = true});
    ASSERT_TRUE(saved.ok) << saved.message;
    // Uses the same base path as the saved files, because the path stands in their banners.
    const TileExportText expected = Export("forest", set, base, {.constData = true});
    EXPECT_EQ(ReadText(base + ".c"), expected.source);
    EXPECT_EQ(ReadText(base + ".h"), expected.header);
}

// ---------------------------------------------------------------------------
// Framing

TEST(ExportFraming, GuardNameIsTheUpperCasedFileName)
{
    // Only the last extension of the file name is dropped; earlier dots become underscores like
    // any other character outside an identifier. The directory plays no part, not even when it has
    // a dot in its name.
    const std::pair<std::string, std::string> cases[] = {
        {"/gba/level1.h", "LEVEL1"},
        {"/gba/level1", "LEVEL1"},
        {"/gba/tiles.v2.final.h", "TILES_V2_FINAL"},
        {"/gba.dir/Mixed_Case.h", "MIXED_CASE"},
        {"/gba/my-level 1.h", "MY_LEVEL_1"},
        {"level1.h", "LEVEL1"},
    };
    for (const auto& [path, guard] : cases)
        EXPECT_EQ(ExportGuardName(path), guard) << path;
}

// Opening and closing are appended to the same string, as in a real file but with no data between
// them. The whole text is framing, so a '#' anywhere in the source text would be a guard that does
// not belong there.
TEST(ExportFraming, OnlyHeadersGetTheIncludeGuard)
{
    std::string header, source;
    WriteExportFraming(header, "/gba/level1.h", ExportKind::Map, FramingPosition::Opening, ExportRole::Header, kDates);
    WriteExportFraming(header, "/gba/level1.h", ExportKind::Map, FramingPosition::Closing, ExportRole::Header, kDates);
    WriteExportFraming(source, "/gba/level1.c", ExportKind::Map, FramingPosition::Opening, ExportRole::Source, kDates);
    WriteExportFraming(source, "/gba/level1.c", ExportKind::Map, FramingPosition::Closing, ExportRole::Source, kDates);
    EXPECT_NE(header.find("/\n\n#ifndef _LEVEL1_H\n#define _LEVEL1_H\n\n//"), std::string::npos);
    EXPECT_NE(header.find("//\n\n#endif // _LEVEL1_H\n\n/****"), std::string::npos);
    EXPECT_EQ(source.find('#'), std::string::npos);
    EXPECT_NE(source.find("\tDESCRIPTION:\tGameboy Advance Map Data\n"), std::string::npos);
    EXPECT_NE(source.find("\tFILE:\t\t\t/gba/level1.c\n"), std::string::npos);
}

TEST(ExportFraming, SourceOpeningEndsWithTheBannerEndAndItsEmptyLine)
{
    std::string opening;
    WriteExportFraming(opening, "/gba/a.c", ExportKind::Tiles, FramingPosition::Opening, ExportRole::Source, kDates);
    const std::string end = " **********************************************************************/\n\n";
    ASSERT_GE(opening.size(), end.size());
    EXPECT_EQ(opening.substr(opening.size() - end.size()), end);
    // The closing marker and the two line ends after it are the last four characters. Finding the
    // first marker there means that none comes earlier and ends the banner too soon.
    EXPECT_EQ(opening.find("*/"), opening.size() - 4);
}

TEST(ExportFraming, CommentMarkersInThePathCannotEndTheBanner)
{
    std::string opening;
    WriteExportFraming(opening, "/gba/a*/b/*c*/d.c", ExportKind::Tiles, FramingPosition::Opening, ExportRole::Source,
                       kDates);
    // A backslash is put between the two characters of each marker, so the path stays readable but
    // holds neither an opener nor a closer.
    EXPECT_NE(opening.find("\tFILE:\t\t\t/gba/a*\\/b/\\*c*\\/d.c\n"), std::string::npos);
    // One comment opener at the top, one closer at the end, none between.
    EXPECT_EQ(opening.find("/*"), 1u);
    EXPECT_EQ(opening.find("/*", 2), std::string::npos);
    EXPECT_EQ(opening.find("*/"), opening.size() - 4);
}

// The export day and the build day stand each in its own line, also when
// they differ; the current ones are today's date and the program's build
// date, not the other way round.
TEST(ExportFraming, BannerShowsTheExportDayAndTheBuildDayEachInItsOwnLine)
{
    // The two days differ, in date as well as in form, so an exchange of the two lines cannot go
    // unseen.
    std::string opening;
    WriteExportFraming(opening, "/gba/a.c", ExportKind::Map, FramingPosition::Opening, ExportRole::Source,
                       {"01/02/03", "Feb  1 2003"});
    EXPECT_NE(opening.find("\tCREATED ON:\t\t01/02/03\n"), std::string::npos) << opening;
    EXPECT_NE(opening.find("\tGENERATED BY:\tKARO, built Feb  1 2003\n"), std::string::npos) << opening;

    // Today's date is taken before and after the call, so the test also passes when midnight falls
    // between them.
    const std::string before = DateToStr();
    const FramingDates now = CurrentFramingDates();
    const std::string after = DateToStr();
    EXPECT_TRUE(now.created == before || now.created == after) << now.created;
    // The form of the compiler's __DATE__, where a day below 10 has a blank in place of the first
    // digit. The slashed form of today's date does not match it.
    EXPECT_TRUE(std::regex_match(now.built, std::regex("[A-Z][a-z]{2} [ 123][0-9] [0-9]{4}"))) << now.built;
}

// Each row: a path and how its FILE line reads. Controls, bidirectional
// controls and other characters that do not print become visible escapes;
// printable characters of any script stay.
TEST(ExportFraming, UnprintableAndBidiCharactersInThePathAreShownEscaped)
{
    const std::pair<std::string, std::string> cases[] = {
        {"/gba/\u202Eevil.c", "/gba/<U+202E>evil.c"},
        {"/gba/\u202A\u202B\u202C\u202D.c", "/gba/<U+202A><U+202B><U+202C><U+202D>.c"},
        {"/gba/\u2066\u2067\u2068\u2069.c", "/gba/<U+2066><U+2067><U+2068><U+2069>.c"},
        {"/gba/\u200E\u200F\u061C.c", "/gba/<U+200E><U+200F><U+061C>.c"},
        {"/gba/a\tb\nc\rd.c", "/gba/a<U+0009>b<U+000A>c<U+000D>d.c"},
        {std::string("/gba/nul\0.c", 11), "/gba/nul<U+0000>.c"},
        {"/gba/del\x7f.c", "/gba/del<U+007F>.c"},
        {"/gba/c1\u0085\u009F.c", "/gba/c1<U+0085><U+009F>.c"},
        {"/gba/zwj\u200D\uFEFF.c", "/gba/zwj<U+200D><U+FEFF>.c"},
        {"/gba/ls\u2028ps\u2029.c", "/gba/ls<U+2028>ps<U+2029>.c"},
        {"/gba/bad\xff\xc3.c", "/gba/bad<0xFF><0xC3>.c"},
        {"/gba/overlong\xc0\xaf.c", "/gba/overlong<0xC0><0xAF>.c"},
        {"/gba/caf\u00e9 \u6728 \U0001F332.c", "/gba/caf\u00e9 \u6728 \U0001F332.c"},
        {"/gba/a*/b.c", "/gba/a*\\/b.c"},
    };
    for (const auto& [path, shown] : cases) {
        std::string opening;
        WriteExportFraming(opening, path, ExportKind::Tiles, FramingPosition::Opening, ExportRole::Source, kDates);
        EXPECT_NE(opening.find("\tFILE:\t\t\t" + shown + "\n"), std::string::npos) << shown << "\n" << opening;
    }
}

TEST(ExportPaths, SourceAndHeaderTakeTheChosenNameWithTheirExtensions)
{
    struct Case {
        const char* chosen;
        const char* source;
        const char* header;
    };
    // A typed extension is kept for the source unless it is .h, which would put source and header
    // into one file. The header replaces only the last extension of the file name, so tiles.v2.c
    // gives tiles.v2.h, and the dot in the directory v1.2 is not taken for one.
    const Case cases[] = {
        {"/gba/forest.c", "/gba/forest.c", "/gba/forest.h"},
        {"/gba/forest", "/gba/forest.c", "/gba/forest.h"},
        {"/gba/forest.txt", "/gba/forest.txt", "/gba/forest.h"},
        {"/gba/forest.h", "/gba/forest.c", "/gba/forest.h"},
        {"/gba/v1.2/forest", "/gba/v1.2/forest.c", "/gba/v1.2/forest.h"},
        {"/gba/tiles.v2.c", "/gba/tiles.v2.c", "/gba/tiles.v2.h"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExportSourcePath(c.chosen), c.source) << c.chosen;
        EXPECT_EQ(ExportHeaderPath(c.chosen), c.header) << c.chosen;
    }
}

// ---------------------------------------------------------------------------
// The exported files in the compilers of a GBA build

namespace {

/// A tile set named "1st forest" of three 16 x 16 images exported into a
/// directory whose name holds comment markers, under a file name that is no
/// C identifier.
class ExportCompile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp also keeps googletest from running the test body, so the tests
        // can rely on the files being there.
        ASSERT_TRUE(tmp.isValid());
        // With the slashes around it, this name puts both an opener and a closer of a C comment
        // into the path in the banner. Left as they are, the closer would end the banner early and
        // break the build.
        dir = std::filesystem::path(tmp.path().toStdString()) / "*odd*";
        std::filesystem::create_directory(dir);
        // The largest value is 2 * 50 + 15 * 3 + 15 = 160, so nothing wraps. The check program
        // reads byte 64 * 4 + 9: tile 4 is the first of image 1, and byte 9 is its row 1, column
        // 1, so 50 + 3 + 1. Byte 64 + 8 is row 1 of the top-right tile of image 0, pixel (8, 1),
        // so 3 + 8.
        const auto set = MakeTiles(16, 16, 3, [](int k, int x, int y) { return k * 50 + y * 3 + x; });
        const std::string chosen = (dir / "my-level 1.c").string();
        source = ExportSourcePath(chosen);
        header = ExportHeaderPath(chosen);
        const SaveResult saved =
            SaveTileExport("1st forest", set.images, set.palette, source, header, CurrentFramingDates());
        ASSERT_TRUE(saved.ok) << saved.message;
        // Includes the header twice (the guard must hold) and checks the
        // sizes the declarations promise and a few values.
        std::ofstream(dir / "check.c") << "#include \"my-level 1.h\"\n"
                                          "#include \"my-level 1.h\"\n"
                                          "typedef char PalSize[sizeof g_puhTilePal__1st_forest == 512 ? 1 : -1];\n"
                                          "typedef char DataSize[sizeof g_pubTileData__1st_forest == 768 ? 1 : -1];\n"
                                          "int main(void)\n{\n"
                                          "    return !(g_puhTileCount__1st_forest == 12\n"
                                          "             && g_puhTilePal__1st_forest[255] == 0x7c1f\n"
                                          "             && g_pubTileData__1st_forest[64 * 4 + 9] == 50 + 3 + 1\n"
                                          "             && g_pubTileData__1st_forest[64 + 8] == 3 + 8);\n}\n";
    }

    // The tools run in this directory, so the commands can name the files without their path.
    QString Dir() const { return QString::fromStdString(dir.string()); }

    // Deletes the directory with everything built in it when the fixture is destroyed.
    QTemporaryDir tmp;
    std::filesystem::path dir;
    std::string source;
    std::string header;
};

} // namespace

TEST_F(ExportCompile, HostCompilerBuildsAndRunsItStrictly)
{
    // Builds the export and the check program together, so the header's declarations have to agree
    // with the source's definitions. With -Werror any warning fails the build.
    const RunResult build = RunTool(KARO_HOST_CC,
                                {"-std=c99", "-Wall", "-Wextra", "-Werror", "my-level 1.c", "check.c", "-o", "check"},
                                Dir());
    ASSERT_TRUE(build.started) << "host C compiler not found: " << KARO_HOST_CC;
    ASSERT_EQ(build.exitCode, 0) << build.output;
    const RunResult check = RunTool((dir / "check").string(), {}, Dir());
    ASSERT_TRUE(check.started);
    // main returns 0 only when the count and all the values compared are right.
    EXPECT_EQ(check.exitCode, 0) << "the exported values differ from the tile set";
}

TEST_F(ExportCompile, ArmCompilerBuildsItAndEveryArrayHasItsDeclaredSize)
{
    const RunResult build = RunTool(KARO_ARM_GCC,
                                {"-mthumb", "-mcpu=arm7tdmi", "-std=c99", "-Wall", "-Wextra", "-Werror", "-c",
                                 "my-level 1.c", "-o", "tiles.o"},
                                Dir());
    ASSERT_TRUE(build.started) << "arm-none-eabi-gcc not found: " << KARO_ARM_GCC;
    ASSERT_EQ(build.exitCode, 0) << build.output;
    // check.c is compiled but not linked or run. That is enough for its size checks: a wrong size
    // gives a typedef an array length of -1, which does not compile.
    const RunResult header = RunTool(KARO_ARM_GCC,
                                 {"-mthumb", "-mcpu=arm7tdmi", "-std=c99", "-Wall", "-Wextra", "-Werror", "-c",
                                  "check.c", "-o", "check.o"},
                                 Dir());
    ASSERT_EQ(header.exitCode, 0) << header.output;

    // With -S, nm prints address, size, type and name for each symbol, the numbers in hexadecimal.
    const RunResult nm = RunTool(KARO_ARM_NM, {"-S", "tiles.o"}, Dir());
    ASSERT_TRUE(nm.started) << "arm-none-eabi-nm not found: " << KARO_ARM_NM;
    ASSERT_EQ(nm.exitCode, 0) << nm.output;
    std::map<std::string, unsigned long> sizes;
    std::istringstream lines(nm.output);
    // Reading with >> takes no notice of line ends, so the loop relies on each line having all
    // four fields. A size of 00000300 is read as 768.
    for (std::string address, size, type, name; lines >> address >> size >> type >> name;)
        sizes[name] = std::stoul(size, nullptr, 16);
    // A name that is not in the map reads as 0 and fails the comparison, so a symbol that was not
    // exported is caught as well.
    EXPECT_EQ(sizes["g_puhTileCount__1st_forest"], 2u) << nm.output;
    EXPECT_EQ(sizes["g_puhTilePal__1st_forest"], 512u) << nm.output;
    EXPECT_EQ(sizes["g_pubTileData__1st_forest"], 64u * 12u) << nm.output;
}

// A right-to-left override in the chosen name: the files keep the name the
// user chose, and gcc, told to refuse every bidirectional control character,
// compiles both.
TEST(ExportCompileBidi, GccRefusingBidiCharactersBuildsAnExportWhosePathHasOne)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // The control character is in both the directory and the file name, so the full path in the
    // banner would hold it twice if it were not escaped.
    const std::filesystem::path dir = std::filesystem::path(tmp.path().toStdString()) / "r\u202Etl";
    std::filesystem::create_directory(dir);
    const std::string chosen = (dir / "lev\u202Eel.c").string();
    const auto set = MakeTiles(8, 8, 2, [](int k, int x, int y) { return k + x + y; });
    const SaveResult saved = SaveTileExport("forest", set.images, set.palette, ExportSourcePath(chosen),
                                            ExportHeaderPath(chosen), CurrentFramingDates());
    ASSERT_TRUE(saved.ok) << saved.message;
    // The escaping applies to the text in the files only; on disk the names keep the character.
    ASSERT_TRUE(std::filesystem::exists(dir / "lev\u202Eel.c"));
    ASSERT_TRUE(std::filesystem::exists(dir / "lev\u202Eel.h"));
    EXPECT_EQ(ReadText(dir / "lev\u202Eel.c").find("\u202E"), std::string::npos);
    for (const char* file : {"lev\u202Eel.c", "lev\u202Eel.h"}) {
        // -Wbidi-chars=any warns of such a character even in a comment, and -Werror turns that
        // into a failure. -x c makes gcc read the header as C source too, and -fsyntax-only checks
        // each file without writing any output.
        const RunResult build = RunTool(KARO_GCC,
                                        {"-std=c99", "-Wall", "-Wextra", "-Wbidi-chars=any", "-Werror", "-x", "c",
                                         "-fsyntax-only", QString::fromUtf8(file)},
                                        QString::fromStdString(dir.string()));
        ASSERT_TRUE(build.started) << "gcc not found: " << KARO_GCC;
        EXPECT_EQ(build.exitCode, 0) << build.output;
    }
}
