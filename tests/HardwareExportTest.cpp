/*
 * Checks the conversion of tile images and map cells into Game Boy Advance tiles, screen entries
 * and palette, the budget text, the LZ77 packing and the exported files. Most map tests build
 * images and cells, convert them with Build (8 bits per pixel) or Build4 (4 bits), then compare
 * exact entries or whole pictures. For whole pictures, HardwarePicture reads the converted data as
 * the console does, CellPicture draws the same cells from the images, and the two must agree pixel
 * for pixel. The scan and LZ77 tests instead hold the result against an independent plain
 * implementation. Random inputs come from generators with fixed seeds.
 */
#include "files/HardwareExport.h"
#include "files/HardwareMap.h"
#include "files/Lz77.h"
#include "files/TileExport.h"

#include "support/Lz77Decode.h"
#include "support/Palette.h"

#include <gtest/gtest.h>
#include <array>
#include <random>
#include <vector>

namespace {

// The flip flags sit right above the 10-bit tile number (mask 0x3FF) in a map entry, and bits 12
// to 15 above them hold the palette row. So an expected entry can be written as tile | HFlip |
// VFlip: tile 5 mirrored left to right is 0x0405.
constexpr uint16_t HFlip = 0x0400;
constexpr uint16_t VFlip = 0x0800;

/// count images of w x h pixels, every pixel of image k distinct from the
/// others and from its own mirrors: value 1 + (k * 61 + y * w + x) % 250.
ImageList DistinctImages(int w, int h, int count)
{
    ImageList images(w, h);
    images.SetPalette(TestPalette());
    std::vector<uint8_t> px(size_t(w * h));
    for (int k = 0; k < count; ++k) {
        // The result stays in 1..250, so pixel value 0 does not occur and no pixel can be mistaken
        // for the backdrop or for an untouched zero.
        for (int i = 0; i < w * h; ++i)
            px[size_t(i)] = uint8_t(1 + (k * 61 + i * 7 + i / 8 * 3) % 250);
        images.AddPixels(px.data());
    }
    return images;
}

// Pixels take the values 0 to colours - 1. The generator is passed by reference, so each call
// carries on its sequence and later images differ from earlier ones.
ImageList RandomImages(int w, int h, int count, std::mt19937& rng, int colours)
{
    ImageList images(w, h);
    images.SetPalette(TestPalette());
    std::vector<uint8_t> px(size_t(w * h));
    for (int k = 0; k < count; ++k) {
        for (uint8_t& p : px)
            p = uint8_t(rng() % unsigned(colours));
        images.AddPixels(px.data());
    }
    return images;
}

HardwareMap Build(const std::vector<MapCell>& cells, int w, int h, const ImageList& images)
{
    // The options passed on hold addresses of the images and of this local palette, which are
    // valid only during the call.
    const Palette256 palette = TestPalette();
    return BuildHardwareMap(cells, w, h, {&images, &palette});
}

/// The 8-bit picture a hardware map gives, entry (x, y) read where the
/// hardware reads it: the GBA's view of the data (at 4 bits per pixel the
/// palette index bank x 16 + nibble, 0 where the backdrop shows).
std::vector<uint8_t> HardwarePicture(const HardwareMap& m)
{
    const int pw = m.widthEntries * 8;
    std::vector<uint8_t> out(size_t(pw) * size_t(m.heightEntries) * 8);
    for (int ey = 0; ey < m.heightEntries; ++ey) {
        for (int ex = 0; ex < m.widthEntries; ++ex) {
            // A streamed map is stored as plain rows of the whole width. Otherwise the entries lie
            // in screenblocks of 32 x 32, and ScreenblockOffset finds the place from the
            // background's width, which can be larger than the map's.
            const size_t at = m.streamed ? size_t(ey * m.widthEntries + ex) : ScreenblockOffset(ex, ey, m.backgroundWidth);
            const uint16_t e = m.entries[at];
            // The low ten bits are the tile number; the step between tiles depends on the bit
            // depth, so it comes from the map itself.
            const uint8_t* tile = m.tiles.data() + size_t(e & 0x3FF) * m.BytesPerTile();
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    // The mirroring is applied to the source position, not the target: with HFlip
                    // set, screen column 0 reads tile column 7.
                    const int sx = e & HFlip ? 7 - x : x;
                    const int sy = e & VFlip ? 7 - y : y;
                    // At 4 bits: the low nibble is the left pixel; nibble
                    // 0 is transparent, the backdrop (entry 0) shows.
                    const int nibble = (tile[(sy * 8 + sx) / 2] >> (sx % 2 * 4)) & 15;
                    // At 4 bits the top four bits of the entry choose the palette row: entry
                    // 0x5000 with nibble 3 gives 5 * 16 + 3 = 83. The nibble is worked out at 8
                    // bits too, where its index of at most 31 stays inside the tile and the value
                    // goes unused.
                    out[size_t(ey * 8 + y) * size_t(pw) + size_t(ex * 8 + x)] =
                        m.bitsPerPixel == 8 ? tile[sy * 8 + sx] : uint8_t(nibble == 0 ? 0 : (e >> 12) * 16 + nibble);
                }
        }
    }
    return out;
}

/// The picture of the cells drawn straight from the images, each mirrored
/// as its cell says: the editor's view.
std::vector<uint8_t> CellPicture(const std::vector<MapCell>& cells, int w, int h, const ImageList& images)
{
    // The cells' tile indices go to Pixels unchecked here, so callers pass only cells whose tile
    // exists in the images.
    const int tw = images.Width();
    const int th = images.Height();
    const int pw = w * tw;
    std::vector<uint8_t> out(size_t(pw) * size_t(h * th));
    for (int cy = 0; cy < h; ++cy)
        for (int cx = 0; cx < w; ++cx) {
            const MapCell& c = cells[size_t(cy * w + cx)];
            const uint8_t* px = images.Pixels(c.TileIndex);
            for (int y = 0; y < th; ++y)
                for (int x = 0; x < tw; ++x) {
                    // The whole image is mirrored at once, not its 8 x 8 parts one by one: at
                    // width 16, column 0 reads column 15. The converted map has to reach the same
                    // picture by both swapping parts and flipping each.
                    const int sx = c.XFlip() ? tw - 1 - x : x;
                    const int sy = c.YFlip() ? th - 1 - y : y;
                    out[size_t(cy * th + y) * size_t(pw) + size_t(cx * tw + x)] = px[sy * tw + sx];
                }
        }
    return out;
}

MapCell Cell(int tile, bool x = false, bool y = false)
{
    MapCell c;
    c.TileIndex = tile;
    c.SetXFlip(x);
    c.SetYFlip(y);
    return c;
}

// One map size with one marked cell: offset is the index in the entry array where that cell must
// land, sizeCode the background size in the top two control bits, and entries the full array
// length, 1024 for each screenblock.
struct OrderCase {
    const char* name;
    int width;
    int height;
    int x;
    int y;
    size_t offset;
    int sizeCode;
    size_t entries;
};

class ScreenblockOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(ScreenblockOrder, ChosenCellLandsAtItsOffset)
{
    const OrderCase& c = GetParam();
    const ImageList images = DistinctImages(8, 8, 2);
    // All other cells keep their default and must come out as entry 0, as must the entries outside
    // the map, so the loop at the end finds a marked cell that is misplaced or written twice.
    std::vector<MapCell> cells(size_t(c.width * c.height));
    cells[size_t(c.y * c.width + c.x)] = Cell(1);
    const HardwareMap m = Build(cells, c.width, c.height, images);
    EXPECT_FALSE(m.streamed);
    EXPECT_EQ(m.sizeCode, c.sizeCode);
    // The size code fills bits 14 and 15, and 0x80 is the 256-colour bit: a 64 x 64 background
    // with code 3 gives 0xC080.
    EXPECT_EQ(m.controlBits, uint16_t(c.sizeCode << 14 | 0x80));
    ASSERT_EQ(m.entries.size(), c.entries);
    for (size_t i = 0; i < m.entries.size(); ++i)
        ASSERT_EQ(m.entries[i], i == c.offset ? 1 : 0) << "entry " << i;
}

// The offsets are spelled out as block start + row * 32 + column. Cell (40, 5) of a 64 x 32 map is
// column 8 of the second block, 1024 + 160 + 8 = 1192; cell (1, 33) of a 64 x 64 map is row 1,
// column 1 of the third block, 2048 + 32 + 1 = 2081. A width of 33 already needs the second block.
INSTANTIATE_TEST_SUITE_P(
    Table, ScreenblockOrder,
    testing::Values(OrderCase{"Map20x15LastCell", 20, 15, 19, 14, 14 * 32 + 19, 0, 1024},
                    OrderCase{"Map32x32LastCell", 32, 32, 31, 31, 1023, 0, 1024},
                    OrderCase{"Map33x20RightBlock", 33, 20, 32, 0, 1024, 1, 2048},
                    OrderCase{"Map33x20LeftBlock", 33, 20, 31, 19, 19 * 32 + 31, 1, 2048},
                    OrderCase{"Map64x32RightBlock", 64, 32, 40, 5, 1024 + 5 * 32 + 8, 1, 2048},
                    OrderCase{"Map32x64BottomBlock", 32, 64, 3, 40, 1024 + 8 * 32 + 3, 2, 2048},
                    OrderCase{"Map64x64TopRight", 64, 64, 33, 1, 1024 + 32 + 1, 3, 4096},
                    OrderCase{"Map64x64BottomLeft", 64, 64, 1, 33, 2048 + 32 + 1, 3, 4096},
                    OrderCase{"Map64x64BottomRight", 64, 64, 63, 63, 4095, 3, 4096}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HardwareMap, StreamedPastSixtyFourEntriesRowByRow)
{
    // 64 x 64 cells of 16 x 16 tiles: 128 x 128 entries.
    const ImageList images = DistinctImages(16, 16, 2);
    std::vector<MapCell> cells(64 * 64);
    cells[size_t(2 * 64 + 40)] = Cell(1);
    const HardwareMap m = Build(cells, 64, 64, images);
    EXPECT_TRUE(m.streamed);
    EXPECT_EQ(m.widthEntries, 128);
    EXPECT_EQ(m.heightEntries, 128);
    ASSERT_EQ(m.entries.size(), 128u * 128u);
    // Cell (40, 2) is entries (80..81, 4..5); image 1's first part is tile 4.
    EXPECT_EQ(m.entries[4 * 128 + 80], 4);
    // This is the bottom right part of image 1, the last of its four parts 4 to 7. The index 5 *
    // 128 + 81 = 721 counts whole 128-entry rows, which a screenblock layout would not give.
    EXPECT_EQ(m.entries[5 * 128 + 81], 7);
    // Collision is kept once per map cell, not per entry: 4096 values beside 16384 entries.
    EXPECT_EQ(m.collision.size(), 64u * 64u);
}

struct FlipCase {
    const char* name;
    int tw;
    int th;
    bool x;
    bool y;
    std::vector<uint16_t> entries; // left to right, top to bottom
};

class MetatileFlip : public testing::TestWithParam<FlipCase> {};

// Checks one mirrored cell twice: the exact entries show which part goes where and with which
// flags, and the picture comparison shows that they add up to the mirrored image.
TEST_P(MetatileFlip, PartsSwapAndEachIsMirrored)
{
    const FlipCase& c = GetParam();
    const ImageList images = DistinctImages(c.tw, c.th, 1);
    const std::vector<MapCell> cells = {Cell(0, c.x, c.y)};
    const HardwareMap m = Build(cells, 1, 1, images);
    const int across = c.tw / 8;
    std::vector<uint16_t> got;
    // The cell fills only a corner of a background at least 32 entries wide, so its entries are
    // not next to each other in the array and are gathered one by one.
    for (int y = 0; y < c.th / 8; ++y)
        for (int x = 0; x < across; ++x)
            got.push_back(m.entries[ScreenblockOffset(x, y, m.backgroundWidth)]);
    EXPECT_EQ(got, c.entries);
    EXPECT_EQ(HardwarePicture(m), CellPicture(cells, 1, 1, images));
}

// Parts are numbered by rows, 0 1 above 2 3. A left to right flip turns them into 1 0 above 3 2,
// each with HFlip; flipping upside down swaps the rows instead. The 24 x 8 image has one row of
// parts, so its vertical flip leaves the order alone.
INSTANTIATE_TEST_SUITE_P(
    Table, MetatileFlip,
    testing::Values(FlipCase{"Plain16", 16, 16, false, false, {0, 1, 2, 3}},
                    FlipCase{"XFlip16", 16, 16, true, false, {1 | HFlip, 0 | HFlip, 3 | HFlip, 2 | HFlip}},
                    FlipCase{"YFlip16", 16, 16, false, true, {2 | VFlip, 3 | VFlip, 0 | VFlip, 1 | VFlip}},
                    FlipCase{"BothFlips16", 16, 16, true, true, {3 | HFlip | VFlip, 2 | HFlip | VFlip, 1 | HFlip | VFlip, 0 | HFlip | VFlip}},
                    FlipCase{"XFlip24x8", 24, 8, true, false, {2 | HFlip, 1 | HFlip, 0 | HFlip}},
                    FlipCase{"YFlip24x8", 24, 8, false, true, {0 | VFlip, 1 | VFlip, 2 | VFlip}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HardwareMap, RescanKeepsEachEightByEightPictureOnce)
{
    // A 16 x 16 tile made of one 8 x 8 picture A: as it is, mirrored left to
    // right, upside down and both; a second tile repeats A's mirror.
    ImageList images(16, 16);
    std::vector<uint8_t> a(64);
    for (int i = 0; i < 64; ++i)
        a[size_t(i)] = uint8_t(1 + i);
    // Bit 0 of f mirrors left to right and bit 1 upside down: f = 3 at (0, 0) reads the last
    // pixel, a[63].
    auto at = [&](int f, int x, int y) {
        const int sx = f & 1 ? 7 - x : x;
        const int sy = f & 2 ? 7 - y : y;
        return a[size_t(sy * 8 + sx)];
    };
    std::vector<uint8_t> first(256);
    std::vector<uint8_t> second(256);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The quadrant chooses the mirroring, since the shift binds before the or: (9, 8) lies
            // in the bottom right quadrant and gives 1 | 2 = 3.
            first[size_t(y * 16 + x)] = at((x / 8) | (y / 8) << 1, x % 8, y % 8);
            second[size_t(y * 16 + x)] = y < 8 ? at(1, x % 8, y % 8) : uint8_t(200);
        }
    images.AddPixels(first.data());
    images.AddPixels(second.data());
    // The second cell mirrors an image whose top parts are already A's mirror. The two flips
    // cancel there and A shows as it is, which the picture comparison at the end checks.
    const std::vector<MapCell> cells = {Cell(0), Cell(1, true, false)};
    const HardwareMap m = Build(cells, 2, 1, images);
    EXPECT_EQ(m.tileCount, 2); // A, and the flat 200 tile
    EXPECT_EQ(m.entries[0], 0);
    EXPECT_EQ(m.entries[1], HFlip);
    // Index 32 is the start of the second entry row, because this small map sits in a background
    // 32 entries wide.
    EXPECT_EQ(m.entries[32], VFlip);
    EXPECT_EQ(m.entries[33], HFlip | VFlip);
    EXPECT_EQ(HardwarePicture(m), CellPicture(cells, 2, 1, images));
}

// The scan against the plain reading of its rule: each part is compared
// with every kept tile in turn, as it is, mirrored left to right, upside
// down, then both; the first equal one names it, else the part is kept.
// Symmetric pictures equal a kept tile in several forms.
TEST(HardwareMap, ScanKeepsWhatAPairwiseComparisonKeeps)
{
    // Both bit depths draw from one generator, so the second pass works on different pictures than
    // the first.
    std::mt19937 rng(23);
    for (const int bits : {8, 4}) {
        SCOPED_TRACE(bits);
        using Part = std::array<uint8_t, 64>;
        // Bit 0 of f mirrors left to right, bit 1 upside down. Each mirroring undoes itself, so
        // when form(p, f) equals a kept tile, drawing that tile with the same flips gives p back.
        const auto form = [](const Part& p, int f) {
            Part out;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    out[size_t(y * 8 + x)] = p[size_t((f & 2 ? 7 - y : y) * 8 + (f & 1 ? 7 - x : x))];
            return out;
        };
        // Six two-colour pictures: symmetric left to right, top to bottom,
        // both, flat, and two without symmetry.
        std::vector<Part> pool(6);
        for (size_t i = 0; i < pool.size(); ++i)
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    // The far half copies from the near half: in picture 0, column 6 reads column
                    // 1. Pixels are filled row by row from the top left, so the one copied from is
                    // already set.
                    const int sx = (i == 0 || i == 2) && x >= 4 ? 7 - x : x;
                    const int sy = (i == 1 || i == 2) && y >= 4 ? 7 - y : y;
                    pool[i][size_t(y * 8 + x)] =
                        i == 3 ? 1 : sx == x && sy == y ? uint8_t(rng() % 2) : pool[i][size_t(sy * 8 + sx)];
                }
        // Images of two parts, each a picture of the pool in a random
        // mirroring; at 4 bits with random high nibbles, which the scan
        // does not compare.
        ImageList images(16, 8);
        std::vector<uint8_t> px(128);
        for (int k = 0; k < 40; ++k) {
            for (int half = 0; half < 2; ++half) {
                const Part p = form(pool[rng() % pool.size()], int(rng() % 4));
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x)
                        px[size_t(y * 16 + half * 8 + x)] =
                            uint8_t(p[size_t(y * 8 + x)] | (bits == 4 ? (rng() % 16) << 4 : 0));
            }
            images.AddPixels(px.data());
        }
        const HardwareTileScan scan = ScanHardwareTiles(images, bits);

        std::vector<Part> kept;
        // Runs on across the images, left part before right, because the scan lists its parts in
        // one sequence for the whole set.
        size_t part = 0;
        for (int image = 0; image < images.Count(); ++image) {
            for (int px0 = 0; px0 < 16; px0 += 8, ++part) {
                Part p;
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x)
                        p[size_t(y * 8 + x)] = uint8_t(images.Pixels(image)[y * 16 + px0 + x] & (bits == 4 ? 15 : 255));
                // 0xFFFF means that no kept tile has matched yet, and it ends both loops at the
                // first match. A real entry here is a small tile number with at most the two flip
                // bits, so it cannot have this value.
                uint16_t entry = 0xFFFF;
                // The order of the loops is the rule under test: the earliest tile wins, then the
                // lowest f. A symmetric picture matches in several forms, so another order would
                // give other flip bits for the same look.
                for (size_t k = 0; k < kept.size() && entry == 0xFFFF; ++k)
                    for (int f = 0; f < 4 && entry == 0xFFFF; ++f)
                        if (form(p, f) == kept[k])
                            entry = uint16_t(k | (f & 1 ? HFlip : 0) | (f & 2 ? VFlip : 0));
                if (entry == 0xFFFF) {
                    entry = uint16_t(kept.size());
                    kept.push_back(p);
                }
                // The mask drops the top four bits, the palette row, which the comparison above
                // does not predict; at 4 bits the high nibbles were random.
                ASSERT_EQ(scan.parts[part] & 0x0FFF, entry) << "part " << part;
            }
        }
        EXPECT_EQ(scan.tileCount, int(kept.size()));
        // Holds only when every pool picture turns up among the 80 parts and no picture is a
        // mirror of another, which rests on the random draw. A change of seed or of the order of
        // draws can upset it.
        EXPECT_EQ(kept.size(), pool.size()) << "each picture once, in the mirroring it came first";
    }
}

TEST(HardwareMap, RandomMapsShowTheEditorsPicture)
{
    std::mt19937 rng(20);
    const int sizes[][2] = {{8, 8}, {16, 16}, {24, 16}, {8, 32}};
    for (const auto& s : sizes) {
        // Few colours, so that 8 x 8 parts and their mirrors repeat.
        const ImageList images = RandomImages(s[0], s[1], 12, rng, 2);
        const int w = 9;
        const int h = 5;
        std::vector<MapCell> cells;
        // The second flag is true whenever bit 1 is set, since a non-zero value converts to true.
        // All four mirrorings therefore occur.
        for (int i = 0; i < w * h; ++i)
            cells.push_back(Cell(int(rng() % 12), rng() & 1, rng() & 2));
        const HardwareMap m = Build(cells, w, h, images);
        // Twelve images give at most 72 parts, six for each 24 x 16 image, so neither the tile
        // number nor the memory limit is near.
        EXPECT_TRUE(m.warnings.empty());
        EXPECT_EQ(HardwarePicture(m), CellPicture(cells, w, h, images)) << s[0] << " x " << s[1];
    }
}

TEST(HardwareMap, TilePastTheSetWarnsNamingTheFirstCellAndGivesTileZero)
{
    const ImageList images = DistinctImages(8, 8, 3);
    std::vector<MapCell> cells(4 * 2, Cell(2));
    // In a map 4 cells wide, index 5 is cell (1, 1) and index 6 is (2, 1). One index is too high
    // and one negative; both must fall into a single warning that names the first cell and counts
    // the other.
    cells[5] = Cell(7);
    cells[6] = Cell(-1);
    const HardwareMap m = Build(cells, 4, 2, images);
    ASSERT_EQ(m.warnings.size(), 1u);
    EXPECT_EQ(m.warnings[0].problem, HardwareProblem::TileIndexPastSet);
    EXPECT_EQ(m.warnings[0].cellX, 1);
    EXPECT_EQ(m.warnings[0].cellY, 1);
    EXPECT_EQ(m.warnings[0].text, "cell (1, 1) shows tile 7, past the 3 tiles of its tile set (1 more cell too)");
    EXPECT_EQ(m.entries[32 + 1], 0);
    EXPECT_EQ(m.entries[32 + 2], 0);
}

TEST(HardwareMap, BudgetLimits)
{
    // 992 tiles take 992 * 64 = 63,488 bytes, exactly 31 screenblocks of 2048, and with one for
    // the map that makes 32, all 65,536 bytes. Tile 993 opens another block and no longer fits.
    // The tile number has its own limit of 1024, so 1025 breaks both.
    struct Case {
        int tiles;
        bool tooMany;
        bool vramFull;
    } cases[] = {
        // 991 tiles take 63,424 bytes, 31 screenblocks; the map one more.
        {992, false, false},
        {993, false, true},
        {1024, false, true},
        {1025, true, true},
    };
    for (const Case& c : cases) {
        ImageList distinct(8, 8);
        std::vector<uint8_t> px(64);
        for (int k = 0; k < c.tiles; ++k) {
            // Pixels 0 and 1 hold the image number, low byte first: image 1024 starts with 0 and
            // 4. The 255 in the last pixel keeps any image from being a mirror of another, which
            // would merge them and lower the count.
            for (int i = 0; i < 64; ++i)
                px[size_t(i)] = uint8_t(i == 0 ? k & 0xFF : i == 1 ? k >> 8 : i == 63 ? 255 : 0);
            distinct.AddPixels(px.data());
        }
        // All four cells show the last tile, so with 1025 tiles they ask for number 1024, which
        // ten bits cannot hold.
        const std::vector<MapCell> cells(4, Cell(c.tiles - 1));
        const HardwareMap m = Build(cells, 2, 2, distinct);
        ASSERT_EQ(m.tileCount, c.tiles);
        bool tooMany = false;
        bool full = false;
        for (const HardwareWarning& w : m.warnings) {
            tooMany |= w.problem == HardwareProblem::TooManyTiles;
            full |= w.problem == HardwareProblem::VramFull;
        }
        EXPECT_EQ(tooMany, c.tooMany) << c.tiles;
        EXPECT_EQ(full, c.vramFull) << c.tiles;
        // The budget is worked out from a scan and the cells without building the map, and must
        // come to the same verdicts as the map's warnings.
        const HardwareTileScan scan = ScanHardwareTiles(distinct);
        const HardwareBudget budget = HardwareBudgetOf(cells, 2, 2, distinct, scan);
        EXPECT_EQ(budget.tooMany, c.tooMany) << c.tiles;
        EXPECT_EQ(budget.vramFull, c.vramFull) << c.tiles;
        EXPECT_FALSE(budget.pastSet);
        if (c.tooMany) {
            EXPECT_EQ(m.entries[0], 0); // tile 1024 has no entry
        }
    }
}

// The colours counted are those of the distinct tiles, each index once,
// also when the last one first turns up in the last tile or all 256 come
// early.
TEST(HardwareMap, ScanCountsTheColoursOfTheTiles)
{
    struct Case {
        const char* name;
        std::vector<std::vector<uint8_t>> tiles; // 64 pixels each
        int colours;
    };
    std::vector<uint8_t> ramp(64);
    for (size_t i = 0; i < 64; ++i)
        ramp[i] = uint8_t(i);
    // The single new value stands in the very last pixel, so a count that stops early would miss
    // it.
    std::vector<uint8_t> lastNew(64, 7);
    lastNew[63] = 255;
    std::vector<Case> cases = {
        {"one colour", {std::vector<uint8_t>(64, 0)}, 1},
        {"a new colour in the last pixel of the last tile", {std::vector<uint8_t>(64, 7), lastNew}, 2},
    };
    Case all{"all 256, then more tiles", {}, 256};
    // The first four tiles cover 0 to 255, so the count is full after the fourth. For t = 4 and 5
    // the sum wraps in the byte, which repeats tiles 0 and 1 and must leave the count at 256.
    for (int t = 0; t < 6; ++t) {
        std::vector<uint8_t> tile = ramp;
        for (uint8_t& p : tile)
            p = uint8_t(p + 64 * t);
        all.tiles.push_back(tile);
    }
    cases.push_back(all);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageList images(8, 8);
        for (const std::vector<uint8_t>& tile : c.tiles)
            images.AddPixels(tile.data());
        EXPECT_EQ(ScanHardwareTiles(images).coloursUsed, c.colours);
    }
}

TEST(HardwareMap, BudgetTextSaysWhatIsWrong)
{
    // The values in order are tiles, tile bytes, screenblocks of the map, colours and whether it
    // is streamed. 64 bytes round up to one screenblock, so with the map it is 2 * 2048 = 4096;
    // counts of one are written in the singular.
    HardwareBudget b{1, 64, 1, 1, false};
    EXPECT_EQ(HardwareBudgetText(b), "VRAM: 1 tile (64 B, 1 screenblock) + map 1 screenblock = 4096 of 65536 B, 1 colour");
    // 70400 / 2048 is a little over 34, so the tiles take 35 screenblocks, and (35 + 4) * 2048 =
    // 79872. The flags are set by hand because the text is made from them, each adding its own
    // phrase.
    b = {1100, 70400, 4, 200, true};
    b.tooMany = b.vramFull = true;
    b.pastSet = true;
    EXPECT_EQ(HardwareBudgetText(b), "VRAM: 1100 tiles (70400 B, 35 screenblocks) + map 4 screenblocks (streamed) = "
                                     "79872 of 65536 B, 200 colours - a cell's tile is past the tile set - more than "
                                     "1024 tiles - does not fit");
}

TEST(Lz77, RoundTripsThroughAnIndependentDecoderWithoutDistanceOne)
{
    std::mt19937 rng(77);
    std::vector<std::pair<const char*, std::vector<uint8_t>>> inputs;
    std::vector<uint8_t> random(5000);
    for (uint8_t& b : random)
        b = uint8_t(rng());
    inputs.push_back({"random", random});
    std::vector<uint8_t> runs;
    for (int r = 0; r < 200; ++r)
        runs.insert(runs.end(), size_t(1 + rng() % 40), uint8_t(rng() % 3));
    inputs.push_back({"runs", runs});
    // One byte repeated: a VRAM-unsafe encoder would copy it from distance 1.
    inputs.push_back({"one byte repeated", std::vector<uint8_t>(1000, 0xAB)});
    std::vector<uint8_t> pairs;
    for (int i = 0; i < 3000; ++i)
        pairs.push_back(uint8_t(i % 7 == 0 ? rng() : 0x11));
    inputs.push_back({"single-byte repeats", pairs});
    inputs.push_back({"empty", {}});
    inputs.push_back({"two bytes", {1, 1}});
    // The second half repeats the first from 4500 bytes back, beyond the 4096 that the format's
    // 12-bit distance can reach, so the encoder must not copy from the true start of the repeat.
    std::vector<uint8_t> far(9000);
    for (size_t i = 0; i < far.size(); ++i)
        far[i] = i < 4500 ? uint8_t(rng()) : far[i - 4500];
    inputs.push_back({"repeat past the window", far});
    for (const auto& [name, data] : inputs) {
        const std::vector<uint8_t> packed = Lz77Compress(data);
        EXPECT_EQ(packed.size() % 4, 0u) << name;
        // Even empty input yields the four-byte header; the assertion also guards the read of the
        // first byte below.
        ASSERT_GE(packed.size(), 4u);
        // 0x10 is the type byte by which the console's BIOS knows LZ77 data.
        EXPECT_EQ(packed[0], 0x10);
        const auto decoded = DecodeLz77(packed);
        ASSERT_TRUE(decoded) << name;
        EXPECT_EQ(decoded->bytes, data) << name;
        // Video memory takes 16-bit writes, so the BIOS routine for it holds a byte back until its
        // pair is complete. A copy from distance 1 could need that byte before it has been
        // written.
        EXPECT_NE(decoded->smallestDistance, 1u) << name;
    }
    // Repeats are found: runs compress well below their size.
    EXPECT_LT(Lz77Compress(std::vector<uint8_t>(1000, 0xAB)).size(), 200u);
}

TEST(HardwareExport, BinaryFilesHoldTheArraysLittleEndianAndCompressed)
{
    const ImageList images = DistinctImages(16, 16, 3);
    std::vector<MapCell> cells(6, Cell(1, true));
    cells[0].SetCollisionCode(CollisionCode::FromExportByte(0x0B));
    const HardwareMap m = Build(cells, 3, 2, images);
    for (bool lz77 : {false, true}) {
        // The name has a space and the path a foreign extension on purpose: the macros must start
        // with level_1, and the files must be named from /out/lvl.
        const auto files = BuildHardwareExport(m, "level 1", "/out/lvl.x", {HardwareForm::Binary, lz77});
        ASSERT_EQ(files.size(), 5u);
        EXPECT_EQ(files[0].path, "/out/lvl.h");
        EXPECT_NE(files[0].bytes.find("#define level_1_BG_CONTROL 0x0080"), std::string::npos);
        // Three images of four parts at 64 bytes each make 768. The macro gives the size of the
        // tile data itself, so it is the same with and without compression.
        EXPECT_NE(files[0].bytes.find("#define level_1_TILES_SIZE 768"), std::string::npos);
        EXPECT_EQ(files[3].path, "/out/lvl_map.bin");
        std::vector<uint8_t> map(files[3].bytes.begin(), files[3].bytes.end());
        std::vector<uint8_t> collision(files[4].bytes.begin(), files[4].bytes.end());
        // The uncompressed file is padded to a multiple of four, so the padding is cut off before
        // the comparison. Unpacked LZ77 data must already have the exact length.
        if (!lz77)
            collision.resize(m.collision.size());
        if (lz77) {
            map = DecodeLz77(map).value().bytes;
            collision = DecodeLz77(collision).value().bytes;
        }
        // The whole screenblock is stored, 1024 entries of two bytes, though 3 x 2 cells of 16 x
        // 16 fill only 6 x 4 entries.
        ASSERT_EQ(map.size(), 2048u);
        EXPECT_EQ(map[0] | map[1] << 8, m.entries[0]);
        // Image 1 has parts 4 to 7. Mirrored left to right, its top left corner shows part 5, so
        // the entry is 0x0405, stored as the bytes 05 04.
        EXPECT_EQ(map[0] | map[1] << 8, (5 | HFlip));
        EXPECT_EQ(collision, m.collision);
        EXPECT_EQ(collision[0], 0x0B);
        for (const auto& f : files)
            EXPECT_TRUE(f.bytes.size() % 4 == 0 || f.mode == SaveMode::Text) << f.path;
        // One macro gives the number of cells and the other the bytes in the file, which differ
        // through padding or compression. The space after the number keeps 6 from matching 60.
        EXPECT_NE(files[0].bytes.find("#define level_1_COLLISION_SIZE 6 "), std::string::npos);
        const std::string stored = std::to_string(files[4].bytes.size());
        EXPECT_NE(files[0].bytes.find("#define level_1_COLLISION_BIN_SIZE " + stored + " "), std::string::npos);
        if (!lz77) {
            // 3 x 2 cells: six collision bytes, padded to eight.
            EXPECT_EQ(stored, "8");
        }
    }
}

// As Build, but at 4 bits per pixel. With positions, the cells of the tile set in rows of
// tilesAcross, a warning can name a tile by its place there; with none it names the image number.
// A default palette lives until the call is over, long enough for the pointer to it.
HardwareMap Build4(const std::vector<MapCell>& cells, int w, int h, const ImageList& images,
                   const Palette256& palette = TestPalette(), std::span<const MapCell> positions = {},
                   int tilesAcross = 0)
{
    return BuildHardwareMap(cells, w, h, {&images, &palette, 4, positions, tilesAcross});
}

/// An 8 x 8 image whose pixel i is base + pattern(i).
ImageList EightByEight(std::initializer_list<std::array<uint8_t, 64>> pictures)
{
    ImageList images(8, 8);
    images.SetPalette(TestPalette());
    for (const auto& p : pictures)
        images.AddPixels(p.data());
    return images;
}

// Keeps all pixels in one palette row, as long as colours is at most 16. For bank 2 with 16
// colours, pixel 9 is 32 + (45 + 1) % 16 = 46.
std::array<uint8_t, 64> Picture(int bank, int colours, int salt = 0)
{
    std::array<uint8_t, 64> p{};
    for (int i = 0; i < 64; ++i)
        p[size_t(i)] = uint8_t(bank * 16 + (i * 5 + salt + i / 8) % colours);
    return p;
}

TEST(HardwareMap4Bpp, NibblesBanksAndBackdrop)
{
    // Row 0 of image 0: entries 1..8 of bank 0; image 1 the same nibbles in
    // bank 5; image 2 has entries 32 and 48 (colour 0 of banks 2 and 3)
    // among bank 3's colours; image 3 only entries 16 x k.
    std::array<uint8_t, 64> a{};
    for (int i = 0; i < 64; ++i)
        a[size_t(i)] = uint8_t(1 + i % 8);
    std::array<uint8_t, 64> b = a;
    // Adding 80 moves each pixel five palette rows on and leaves its low nibble alone: 1 becomes
    // 81, 0x51.
    for (uint8_t& v : b)
        v = uint8_t(v + 80);
    std::array<uint8_t, 64> c{};
    // 49 is colour 1 of row 3, while 32 and 48 are colour 0 of rows 2 and 3. Colour 0 is
    // transparent in every row, so the 32 does not make this a tile of two rows.
    c.fill(49);
    c[0] = 32;
    c[1] = 48;
    std::array<uint8_t, 64> d{};
    d.fill(16);
    d[63] = 0;
    const ImageList images = EightByEight({a, b, c, d});
    const std::vector<MapCell> cells = {Cell(0), Cell(1), Cell(2), Cell(3, true)};
    const HardwareMap m = Build4(cells, 4, 1, images);
    ASSERT_TRUE(m.warnings.empty());
    EXPECT_EQ(m.bitsPerPixel, 4);
    EXPECT_EQ(m.BytesPerTile(), 32u);
    // Bank-only duplicates are one tile: a and b share tile 0.
    ASSERT_EQ(m.tileCount, 3);
    ASSERT_EQ(m.tiles.size(), 3u * 32u);
    // Four bytes are the eight pixels of the top row. Pixels 1 and 2 pack into 0x21, with the left
    // one in the low nibble.
    const std::vector<uint8_t> firstRow(m.tiles.begin(), m.tiles.begin() + 4);
    EXPECT_EQ(firstRow, (std::vector<uint8_t>{0x21, 0x43, 0x65, 0x87}));
    EXPECT_EQ(m.entries[0], 0x0000);
    EXPECT_EQ(m.entries[1], 0x5000);
    // Row 3 in the top four bits and tile number 1: image 1 shares tile 0, so image 2 gets the
    // next free number.
    EXPECT_EQ(m.entries[2], 0x3001);
    EXPECT_EQ(m.tiles[32], 0x00); // entries 32 and 48 became nibble 0
    EXPECT_EQ(m.tiles[33], 0x11);
    // Only transparent pixels: bank 0, the all-zero tile, its mirror reused.
    EXPECT_EQ(m.entries[3] & 0xF3FF, 2);
    EXPECT_EQ(std::vector<uint8_t>(m.tiles.begin() + 64, m.tiles.end()), std::vector<uint8_t>(32, 0));
    // The entries shown: 1-8, 81-88, 49, and the backdrop for nibble 0.
    EXPECT_EQ(m.coloursUsed, 18);
    // Bit 7 clear, all 256 colours.
    EXPECT_EQ(m.controlBits & HardwareMap::ControlColour256, 0);
    EXPECT_EQ(m.palette[255], Bgr555(TestPalette()[255]));
    // TestPalette's entries differ: entries 16, 32 and 48 show the backdrop.
    ASSERT_EQ(m.notices.size(), 1u);
    EXPECT_EQ(m.notices[0].problem, HardwareProblem::BackdropColour);
    EXPECT_NE(m.notices[0].text.find("entries 16, 32, 48"), std::string::npos) << m.notices[0].text;
    EXPECT_NE(m.notices[0].text.find("tile set image 2"), std::string::npos) << m.notices[0].text;

    // With the first colour of each row equal to entry 0, showing the backdrop changes nothing
    // visible, so the notice must go away.
    Palette256 same = TestPalette();
    for (int k = 1; k < 16; ++k)
        same[size_t(16 * k)] = same[0];
    EXPECT_TRUE(Build4(cells, 4, 1, images, same).notices.empty());
    EXPECT_TRUE(Build(cells, 4, 1, images).notices.empty()) << "8 bits per pixel shows every entry";
}

TEST(HardwareMap4Bpp, TileWithTwoRowsRefusedNamingItsPositionAndRows)
{
    std::array<uint8_t, 64> two = Picture(1, 16);
    // 0x25 replaces a single pixel of a tile otherwise in row 1, and one is enough for refusal.
    two[40] = 0x25; // bank 2, colour 5
    const ImageList images = EightByEight({Picture(0, 16), two, two});
    // Positions 3 across: image 1 first stands at position 5, (2, 1).
    std::vector<MapCell> positions(6, Cell(0));
    positions[5] = Cell(1);
    // Image 2 stands at an earlier position than image 1, yet the warning names image 1: the
    // refused tiles are taken in image order and the position is then looked up. Index 5 in rows
    // of 3 is (2, 1).
    positions[4] = Cell(2);
    // The map shows only image 0, so the warning comes from the tile set as a whole and not from
    // the cells in use.
    const HardwareMap m = Build4({Cell(0)}, 1, 1, images, TestPalette(), positions, 3);
    ASSERT_EQ(m.warnings.size(), 1u);
    EXPECT_EQ(m.warnings[0].problem, HardwareProblem::TwoBanks);
    EXPECT_EQ(m.warnings[0].text.substr(0, 80),
              "the tile at tile set position (2, 1) has colours of palette rows 1 and 2: a 16-c");
    EXPECT_NE(m.warnings[0].text.find("(1 more 8 x 8 tile too)"), std::string::npos) << m.warnings[0].text;

    const ImageList big = [&] {
        ImageList l(16, 8);
        std::vector<uint8_t> px(128, 3);
        // Index 127 is column 15 of row 7, in the right 8 x 8 part. The image is larger than one
        // hardware tile, so the message must name the part too.
        px[8 * 16 - 1] = 0x33; // right part, bottom row: row 3 beside row 0
        l.AddPixels(px.data());
        return l;
    }();
    const HardwareMap mb = Build4({Cell(0)}, 1, 1, big);
    ASSERT_EQ(mb.warnings.size(), 1u);
    EXPECT_NE(mb.warnings[0].text.find("the tile at tile set image 0 has in its 8 x 8 part (1, 0) colours of "
                                       "palette rows 0 and 3"),
              std::string::npos)
        << mb.warnings[0].text;
    EXPECT_TRUE(Build(std::vector<MapCell>{Cell(0)}, 1, 1, big).warnings.empty()) << "8 bits: any colours";

    const HardwareBudget budget = HardwareBudgetOf(std::vector<MapCell>{Cell(0)}, 1, 1, images,
                                                   ScanHardwareTiles(images, 4));
    EXPECT_TRUE(budget.twoBanks);
    // Two palette rows alone put the budget over, though the tiles and the map fit easily.
    EXPECT_TRUE(budget.Over());
    EXPECT_NE(HardwareBudgetText(budget).find(" - a tile uses two palette rows"), std::string::npos);
}

TEST(HardwareMap4Bpp, RandomBankedMapsShowTheEditorsPictureAtHalfTheBytes)
{
    std::mt19937 rng(21);
    const int sizes[][2] = {{8, 8}, {16, 16}, {16, 8}};
    for (const auto& s : sizes) {
        // Each image one of four pictures put in a bank of its own, some
        // pixels colour 0 of the bank: pictures repeat across banks.
        ImageList images(s[0], s[1]);
        const size_t n = size_t(s[0] * s[1]);
        std::vector<uint8_t> bases(4 * n);
        for (uint8_t& p : bases)
            p = uint8_t(rng() % 3);
        std::vector<uint8_t> px(n);
        for (int k = 0; k < 16; ++k) {
            // Sixteen images share four pictures and differ only in their palette row. One row
            // serves the whole image, so none of its parts mixes two.
            const uint8_t* base = bases.data() + (k % 4) * n;
            const int bank = int(rng() % 16);
            for (size_t i = 0; i < n; ++i)
                px[i] = uint8_t(bank * 16 + base[i]);
            images.AddPixels(px.data());
        }
        const int w = 7;
        const int h = 4;
        std::vector<MapCell> cells;
        for (int i = 0; i < w * h; ++i)
            cells.push_back(Cell(int(rng() % 16), rng() & 1, rng() & 2));
        const HardwareMap m4 = Build4(cells, w, h, images);
        const HardwareMap m8 = Build(cells, w, h, images);
        // Pixels of colour 0 may bring notices, but no warning.
        EXPECT_TRUE(m4.warnings.empty());
        // CellPicture gives the plain pixel values and knows no backdrop, so a value such as 48
        // has to be turned into 0 before the comparison.
        std::vector<uint8_t> shown = CellPicture(cells, w, h, images);
        for (uint8_t& v : shown)
            v = v % 16 == 0 ? 0 : v; // colour 0 of a bank: the backdrop
        EXPECT_EQ(HardwarePicture(m4), shown) << s[0] << " x " << s[1];
        // At 8 bits the same picture in two palette rows is two different tiles; at 4 bits the row
        // moves into the entry and one tile is left.
        EXPECT_LT(m4.tileCount, m8.tileCount) << "bank-only repeats merge";
        const HardwareBudget budget =
            HardwareBudgetOf(cells, w, h, images, ScanHardwareTiles(images, 4));
        EXPECT_EQ(budget.tileBytes, size_t(m4.tileCount) * 32u);
        EXPECT_EQ(budget.tileCount, m4.tileCount);
    }
}

TEST(HardwareExport, FourBitHeaderSaysSo)
{
    const ImageList images = EightByEight({Picture(2, 16)});
    const HardwareMap m = Build4({Cell(0)}, 1, 1, images);
    const auto files = BuildHardwareExport(m, "lvl", "/out/lvl.h", {HardwareForm::CArrays, false, true});
    const std::string& h = files[0].bytes;
    EXPECT_NE(h.find("#define lvl_BPP 4 "), std::string::npos) << h;
    // One cell needs only the smallest background, code 0, and the 256-colour bit is clear, so the
    // whole control value is 0.
    EXPECT_NE(h.find("#define lvl_BG_CONTROL 0x0000 "), std::string::npos) << h;
    EXPECT_NE(h.find("#define lvl_TILES_SIZE 32 "), std::string::npos) << h;
    // The full palette is exported at 4 bits as well: 256 colours of two bytes each.
    EXPECT_NE(h.find("#define lvl_PALETTE_SIZE 512 "), std::string::npos) << h;
}

} // namespace
