#include "model/TileReload.h"

#include "model/TileDedup.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

/// A tile of a sheet: a drawing, mirrored as flips say (bit 0 left to
/// right, bit 1 top to bottom).
struct Drawn {
    int id = 0;
    uint32_t flips = 0;
};

/// Drawing id: every pixel different, so that no mirror of it equals it or
/// another drawing.
uint8_t Pixel(int id, int x, int y) { return uint8_t(id * 61 + (y * 8 + x) * 3); }

/// A sheet of 8 x 8 tiles, across a row, in order.
Bitmap Sheet(const std::vector<Drawn>& tiles, int across)
{
    const int down = (int(tiles.size()) + across - 1) / across;
    Bitmap b(across * 8, down * 8);
    Palette256 palette{};
    for (int i = 0; i < 256; ++i)
        palette[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0};
    b.SetPalette(palette);
    for (size_t t = 0; t < tiles.size(); ++t) {
        const int cx = int(t) % across * 8;
        const int cy = int(t) / across * 8;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const int sx = tiles[t].flips & MapCell::XFlipBit ? 7 - x : x;
                const int sy = tiles[t].flips & MapCell::YFlipBit ? 7 - y : y;
                b.ScanLine(cy + y)[cx + x] = Pixel(tiles[t].id, sx, sy);
            }
        }
    }
    return b;
}

/// A tile set made from sheet as New TileSet makes it.
std::unique_ptr<TileSetRecord> TileSetOf(const Bitmap& sheet)
{
    auto set = TileSetFromBitmap(sheet, 8, 8);
    EnsureCells(*set);
    RemoveDuplicateTiles(set->Cells, set->Images);
    set->TileCount = set->Images.Count();
    return set;
}

/// What a cell shows with tiles: the tile's pixels mirrored as the cell
/// says, or nothing.
std::vector<uint8_t> Shows(const TileSetRecord& tiles, const MapCell& cell)
{
    const uint8_t* p = tiles.Images.Pixels(cell.TileIndex);
    if (!p)
        return {};
    std::vector<uint8_t> out(64);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            out[size_t(y * 8 + x)] = p[(cell.YFlip() ? 7 - y : y) * 8 + (cell.XFlip() ? 7 - x : x)];
    return out;
}

std::vector<uint8_t> DrawingPixels(Drawn d)
{
    const Bitmap b = Sheet({d}, 1);
    std::vector<uint8_t> out;
    for (int y = 0; y < 8; ++y)
        out.insert(out.end(), b.ScanLine(y), b.ScanLine(y) + 8);
    return out;
}

/// A map using every tile of tiles in each of its four flips, with a
/// collision code and high bits on each cell.
std::vector<MapCell> MapOver(int tileCount)
{
    std::vector<MapCell> cells;
    for (int t = 0; t < tileCount; ++t) {
        for (uint32_t flips = 0; flips < 4; ++flips)
            cells.push_back({t, flips | uint32_t(t % 5 + 1) << 2 | 0xAB000000u | uint32_t(t) << 8});
    }
    return cells;
}

struct Fixture {
    std::unique_ptr<TileSetRecord> tiles;
    std::vector<MapCell> map;
    std::vector<MapCell> brush;
    std::vector<ReloadGrid> Grids()
    {
        return {{"Level 1", 4, map}, {"Brush 'Wall'", 2, brush}};
    }
};

Fixture Make(const std::vector<Drawn>& sheet, int across)
{
    Fixture f;
    f.tiles = TileSetOf(Sheet(sheet, across));
    f.map = MapOver(f.tiles->TileCount);
    f.brush = {{0, 0}, {f.tiles->TileCount - 1, MapCell::YFlipBit}};
    return f;
}

} // namespace

// Each row: the sheet a tile set was made from, the sheet read again, and
// for each old tile the picture its cells show afterwards (the old drawing,
// an edited one, or nothing). Every cell of the map and of the brush shows
// that picture, mirrored as before, its collision code and bits 8-31 kept.
TEST(TileReload, EveryCellShowsTheSamePictureOrTheEditedOne)
{
    struct Case {
        const char* name;
        std::vector<Drawn> before;
        std::vector<Drawn> after;
        int across;
        std::vector<int> shows; // per old tile: a drawing id, or -1 for nothing
        int kept, edited, added, gone;
    };
    const std::vector<Case> cases = {
        {"unchanged", {{1}, {2}, {3}, {1, 1}}, {{1}, {2}, {3}, {1, 1}}, 4, {1, 2, 3}, 3, 0, 0, 0},
        {"one tile edited", {{1}, {2}, {3}}, {{1}, {7}, {3}}, 3, {1, 7, 3}, 2, 1, 0, 0},
        {"a tile moved elsewhere", {{1}, {2}, {3}, {4}}, {{1}, {3}, {4}, {2}}, 2, {1, 2, 3, 4}, 4, 0, 0, 0},
        {"a tile now only mirrored left to right", {{1}, {2}, {3}}, {{1}, {2, 1}, {3}}, 3, {1, 2, 3}, 3, 0, 0, 0},
        {"a tile now only mirrored top to bottom", {{1}, {2}, {3}}, {{3}, {1}, {2, 2}}, 3, {1, 2, 3}, 3, 0, 0, 0},
        {"a tile removed", {{1}, {2}, {3}}, {{1}, {3}, {3}}, 3, {1, -1, 3}, 2, 0, 0, 1},
        {"the picture cut shorter", {{1}, {2}, {3}, {4}}, {{1}, {2}}, 2, {1, 2, -1, -1}, 2, 0, 0, 2},
        {"tiles added after", {{1}, {2}}, {{1}, {2}, {5}, {6}}, 2, {1, 2}, 2, 0, 2, 0},
        {"a row added above", {{1}, {2}}, {{5}, {6}, {1}, {2}}, 2, {1, 2}, 2, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f = Make(c.before, c.across);
        const std::unique_ptr<TileSetRecord> old = TileSetOf(Sheet(c.before, c.across));
        const std::vector<MapCell> mapBefore = f.map;
        const std::vector<MapCell> brushBefore = f.brush;
        const std::vector<ReloadGrid> grids = f.Grids();
        const TileReload reload = PlanTileReload(*f.tiles, Sheet(c.after, c.across), grids, "sheet.png");
        ASSERT_TRUE(reload.Ok) << reload.Message;
        EXPECT_EQ(reload.Kept, c.kept);
        EXPECT_EQ(reload.Edited, c.edited);
        EXPECT_EQ(reload.Added, c.added);
        EXPECT_EQ(reload.Gone, c.gone);
        ApplyTileReload(reload, *f.tiles, grids, false);
        EXPECT_TRUE(IsTileLayout(f.tiles->Cells, f.tiles->Images));
        EXPECT_EQ(f.tiles->TileCount, f.tiles->Images.Count());

        auto check = [&](const std::vector<MapCell>& before, const std::vector<MapCell>& after) {
            ASSERT_EQ(before.size(), after.size());
            for (size_t i = 0; i < before.size(); ++i) {
                const MapCell& b = before[i];
                const MapCell& a = after[i];
                EXPECT_EQ(a.Attributes & ~3u, b.Attributes & ~3u) << "cell " << i;
                const int drawing = c.shows.at(size_t(b.TileIndex));
                if (drawing < 0) {
                    EXPECT_TRUE(Shows(*f.tiles, a).empty()) << "cell " << i;
                    continue;
                }
                // The old drawing, or the edited one, mirrored as the cell was.
                MapCell plain = b;
                plain.Attributes &= ~3u;
                const std::vector<uint8_t> upright =
                    drawing == c.before.at(size_t(b.TileIndex)).id ? Shows(*old, plain) : DrawingPixels({drawing});
                std::vector<uint8_t> want(64);
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x)
                        want[size_t(y * 8 + x)] = upright[size_t((b.YFlip() ? 7 - y : y) * 8 + (b.XFlip() ? 7 - x : x))];
                EXPECT_EQ(Shows(*f.tiles, a), want) << "cell " << i;
            }
        };
        check(mapBefore, f.map);
        check(brushBefore, f.brush);
    }
}

// With the sheet unchanged nothing changes at all, and with one tile edited
// in place the cells keep their index.
TEST(TileReload, UnchangedSheetChangesNothingAndAnEditKeepsTheIndex)
{
    Fixture f = Make({{1}, {2}, {3}, {4}}, 2);
    f.tiles->Cells[1].SetCollisionCode(CollisionCode(0x0F));
    const std::vector<ReloadGrid> grids = f.Grids();
    const TileReload same = PlanTileReload(*f.tiles, Sheet({{1}, {2}, {3}, {4}}, 2), grids, "s.png");
    ASSERT_TRUE(same.Ok);
    EXPECT_TRUE(same.ChangesNothing());

    const std::vector<MapCell> before = f.map;
    const TileReload edit = PlanTileReload(*f.tiles, Sheet({{1}, {9}, {3}, {4}}, 2), grids, "s.png");
    EXPECT_FALSE(edit.ChangesNothing());
    ApplyTileReload(edit, *f.tiles, grids, false);
    EXPECT_EQ(f.map, before);
    EXPECT_EQ(std::vector<uint8_t>(f.tiles->Images.Pixels(1), f.tiles->Images.Pixels(1) + 64), DrawingPixels({9}));
}

// A layout position whose picture is the same keeps its collision code and
// bits 8-31; one whose picture changed takes none.
TEST(TileReload, UnchangedPositionsKeepTheirCollisionCodes)
{
    Fixture f = Make({{1}, {2}, {3}, {4}}, 2);
    for (size_t p = 0; p < 4; ++p)
        f.tiles->Cells[p].Attributes |= uint32_t(p + 1) << 2 | 0x100u * uint32_t(p + 1);
    // Position 1 edited, position 3 now a mirror of tile 1 (another picture).
    const std::vector<ReloadGrid> grids = f.Grids();
    ApplyTileReload(PlanTileReload(*f.tiles, Sheet({{1}, {8}, {3}, {1, 1}}, 2), grids, "s.png"), *f.tiles, grids,
                    false);
    const std::vector<uint32_t> codes = {1u << 2 | 0x100u, 0, 3u << 2 | 0x300u, MapCell::XFlipBit | MapCell::DuplicateBit};
    for (size_t p = 0; p < 4; ++p)
        EXPECT_EQ(f.tiles->Cells[p].Attributes, codes[p]) << "position " << p;
}

// Cells of gone tiles are listed per grid with their count and first cell,
// and keep indices that draw nothing, one per old index, past the new tiles;
// an index that drew nothing before still draws nothing.
TEST(TileReload, GoneTilesAreListedAndTheirCellsDrawNothing)
{
    Fixture f = Make({{1}, {2}, {3}}, 3);
    f.map = {{0, 0}, {5, 0}, {1, 0}, {2, 0}, {1, 1}, {2, 0}, {-1, 0}, {2, 0}};
    f.brush = {{2, 0}, {0, 0}};
    const std::vector<ReloadGrid> grids = f.Grids();
    const TileReload reload = PlanTileReload(*f.tiles, Sheet({{3}, {1}, {1}}, 3), grids, "s.png");
    ApplyTileReload(reload, *f.tiles, grids, false);
    ASSERT_EQ(f.tiles->TileCount, 2);
    // Tile 2 (drawing 3) is now first; tile 0 second; tile 1 is gone and
    // takes index 2, the old index 5 takes 5 + 2 - 3 + 1.
    const std::vector<MapCell> map = {{1, 0}, {5, 0}, {2, 0}, {0, 0}, {2, 1}, {0, 0}, {-1, 0}, {0, 0}};
    EXPECT_EQ(f.map, map);
    EXPECT_EQ(GoneTilesMessage(reload, grids),
              "1 tile is no longer in the picture. Cells that showed them keep an index that now draws nothing:\n"
              "Level 1: 2 cells, the first at (2, 0)");
    EXPECT_TRUE(Shows(*f.tiles, f.map[2]).empty());
}

TEST(TileReload, PictureNotAWholeNumberOfTilesChangesNothing)
{
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{20, 8}, {16, 12}, {4, 4}}) {
        Fixture f = Make({{1}, {2}}, 2);
        Bitmap picture(w, h);
        const TileReload reload = PlanTileReload(*f.tiles, picture, f.Grids(), "odd.png");
        EXPECT_FALSE(reload.Ok);
        EXPECT_EQ(reload.Message, "The picture odd.png is " + std::to_string(w) + " x " + std::to_string(h) +
                                      " pixels, not a whole number of 8 x 8 tiles each way; the tile set is left as "
                                      "it was.");
    }
}

// Taken back, a reload restores the tile set and every cell bit for bit;
// applied again, it gives the same result once more.
TEST(TileReload, UndoRestoresEverything)
{
    Fixture f = Make({{1}, {2}, {3}, {4}, {2, 2}, {5}}, 3);
    f.tiles->Cells[2].SetCollisionCode(CollisionCode(0x1B));
    const TileSetState before = StateOf(*f.tiles);
    const std::vector<MapCell> map = f.map;
    const std::vector<MapCell> brush = f.brush;
    const std::vector<ReloadGrid> grids = f.Grids();
    const TileReload reload = PlanTileReload(*f.tiles, Sheet({{4}, {1, 1}, {9}, {7}}, 2), grids, "s.png");
    ApplyTileReload(reload, *f.tiles, grids, false);
    const TileSetState after = StateOf(*f.tiles);
    const std::vector<MapCell> mapAfter = f.map;
    EXPECT_NE(f.map, map);
    ApplyTileReload(reload, *f.tiles, grids, true);
    auto same = [](const TileSetRecord& t, const TileSetState& s) {
        EXPECT_EQ(t.TileCount, s.TileCount);
        EXPECT_EQ(t.TilesAcross, s.TilesAcross);
        EXPECT_EQ(t.TilesDown, s.TilesDown);
        EXPECT_EQ(t.Cells, s.Cells);
        EXPECT_EQ(t.Palette, s.Palette);
        ASSERT_EQ(t.Images.Count(), s.Images.Count());
        for (int i = 0; i < s.Images.Count(); ++i)
            EXPECT_EQ(std::memcmp(t.Images.Pixels(i), s.Images.Pixels(i), 64), 0) << "image " << i;
    };
    same(*f.tiles, before);
    EXPECT_EQ(f.map, map);
    EXPECT_EQ(f.brush, brush);
    ApplyTileReload(reload, *f.tiles, grids, false);
    same(*f.tiles, after);
    EXPECT_EQ(f.map, mapAfter);
}

// A tile set whose layout does not match its size (never shown, or read so)
// is reloaded by its images alone, reading no cell it does not have.
TEST(TileReload, LayoutOfAnotherSizeIsNotRead)
{
    Fixture f = Make({{1}, {2}}, 2);
    f.tiles->Cells.clear();
    const std::vector<ReloadGrid> grids = f.Grids();
    const TileReload reload = PlanTileReload(*f.tiles, Sheet({{2}, {1}}, 2), grids, "s.png");
    ASSERT_TRUE(reload.Ok);
    EXPECT_EQ(reload.Kept, 2);
    ApplyTileReload(reload, *f.tiles, grids, false);
    EXPECT_EQ(f.tiles->Cells.size(), 2u);
}

// A set made with half-turned tiles merged reads its unchanged sheet again
// as it was, and a moved half-turned tile is found again turned.
TEST(TileReload, HalfTurnMergedSetReloadsAsItWas)
{
    const Bitmap sheet = Sheet({{1}, {1, MapCell::XFlipBit | MapCell::YFlipBit}}, 2);
    auto tiles = TileSetFromBitmap(sheet, 8, 8);
    EnsureCells(*tiles);
    RemoveDuplicateTiles(tiles->Cells, tiles->Images, true);
    tiles->TileCount = tiles->Images.Count();
    ASSERT_EQ(tiles->TileCount, 1);
    std::vector<MapCell> map = {{0, 0}, {0, MapCell::YFlipBit}};
    const std::vector<ReloadGrid> grids = {{"Level", 2, map}};

    const TileReload same = PlanTileReload(*tiles, sheet, grids, "s.png");
    ASSERT_TRUE(same.Ok);
    EXPECT_TRUE(same.ChangesNothing());

    // The turned drawing alone, then the plain one: tile 0 is found again
    // turned both ways, and the map still shows the same pictures.
    const TileReload turned = PlanTileReload(
        *tiles, Sheet({{1, MapCell::XFlipBit | MapCell::YFlipBit}, {2}}, 2), grids, "s.png");
    ASSERT_TRUE(turned.Ok);
    EXPECT_EQ(turned.Kept, 1);
    const std::vector<std::vector<uint8_t>> before = {Shows(*tiles, map[0]), Shows(*tiles, map[1])};
    ApplyTileReload(turned, *tiles, grids, false);
    EXPECT_EQ(Shows(*tiles, map[0]), before[0]);
    EXPECT_EQ(Shows(*tiles, map[1]), before[1]);
}
