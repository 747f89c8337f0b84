/*
 * Tests the edits that change a map's cells in place: mirroring a block, clearing the map and
 * writing collision codes, the last also for the layout of a tile set. A block edit takes a
 * selection in grid coordinates, cuts it down to the cells that exist, and returns the block it
 * changed in those same coordinates, or nullopt if nothing changed. In a grid shown with the
 * border the first map cell is (1, 1), otherwise it is (0, 0). Several tests compare the cells
 * outside the block as well as those inside, so a stray write fails too.
 */
#include "model/MapEdit.h"

#include "model/TileSetRecord.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

std::unique_ptr<MapRecord> Map(int width, int height)
{
    std::unique_ptr<MapRecord> map = MakeMapRecord("M", width, height, nullptr);
    // A map made from a null cell pointer starts with an empty Cells vector. The tests write to
    // Cells by index, so the cells must exist first.
    EnsureCells(*map);
    return map;
}

} // namespace

TEST(MapEdit, CellIndexCountsFromTheFirstMapCellPastTheBorder)
{
    const auto map = Map(10, 6);
    struct Case {
        bool border;
        int col, row, index;
    };
    // With the border the index is (row - 1) * 10 + (col - 1), so (10, 6) gives 50 + 9 = 59, the
    // last of the 60 cells. Without it the index is row * 10 + col, so (3, 2) gives 23. Row 0 and
    // column 0 of the bordered grid are the border itself and give -1.
    const Case cases[] = {
        {true, 0, 0, -1},  {true, 0, 3, -1},  {true, 5, 0, -1},  {true, 1, 1, 0},  {true, 10, 1, 9},
        {true, 1, 2, 10},  {true, 10, 6, 59}, {false, 0, 0, 0},  {false, 9, 0, 9}, {false, 0, 1, 10},
        {false, 3, 2, 23}, {false, 9, 5, 59},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellIndex(*map, c.border, c.col, c.row), c.index) << c.border << " " << c.col << "," << c.row;
}

TEST(MapEdit, ColumnsAndRowsOutsideTheMapAreNoCell)
{
    // A column past the map's width would otherwise land on the next row,
    // and a selection kept from a larger map would index past the cells.
    const auto map = Map(10, 6);
    struct Case {
        bool border;
        int col, row;
    };
    // Unchecked, (10, 0) would compute to 10, a valid index but that of cell (0, 1). With the
    // border, the last map cell is (10, 6), so (11, 1) and (1, 7) lie just past it.
    const Case cases[] = {
        {false, 10, 0}, {false, 0, 6},  {false, 10, 5}, {false, 63, 63}, {false, -1, 0}, {false, 0, -1},
        {true, 11, 1},  {true, 1, 7},   {true, 64, 64}, {true, -1, 1},   {true, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellIndex(*map, c.border, c.col, c.row), -1) << c.border << " " << c.col << "," << c.row;
}

TEST(MapEdit, StoredCellsAreCopiedAndTheirUndoCopyChangesNothing)
{
    std::vector<MapCell> stored;
    // Tile and attributes both depend on i, so a cell copied to the wrong place shows up: the last
    // one, i = 5, is tile 15 with attributes 0xFFFFFF05.
    for (int i = 0; i < 6; ++i)
        stored.push_back({i * 3, uint32_t(0xFFFFFF00u | uint32_t(i))});
    const auto map = MakeMapRecord("Stored", 3, 2, stored.data());
    ASSERT_NE(map, nullptr);
    stored[0].TileIndex = 99;  // the map holds its own copy
    EXPECT_EQ(map->Cells[0].TileIndex, 0);
    EXPECT_EQ(map->Cells[5], (MapCell{15, 0xFFFFFF05u}));
    // The undo copy starts out equal to the cells, so an undo before the first edit has nothing to
    // bring back.
    EXPECT_EQ(map->UndoCells, map->Cells);
}

// --- Block flips ---------------------------------------------------------------

namespace {

/// A width x height map whose cell (c, r) holds tile 10 r + c and the
/// attribute word attributes.
std::unique_ptr<MapRecord> Numbered(int width, int height, uint32_t attributes = 0)
{
    auto map = Map(width, height);
    // Cells lie row by row. In a 4 x 3 map, cell (3, 2) is index 2 * 4 + 3 = 11 and holds tile 23.
    // The tile number shows row and column as two digits only while the width is at most 10.
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            map->Cells[size_t(r * width + c)] = {10 * r + c, attributes};
    return map;
}

// Leaves the attributes out, so the order of the cells can be compared apart from the flips and
// codes that an edit changes with it.
std::vector<int> Tiles(const MapRecord& map)
{
    std::vector<int> tiles;
    for (const MapCell& cell : map.Cells)
        tiles.push_back(cell.TileIndex);
    return tiles;
}

MapCell Cell(int tile, int left, int right, bool up, uint32_t other = 0)
{
    MapCell cell{tile, other};
    // The code holds left in bits 0-1, right in bits 2-3 and up in bit 4; for example left 1,
    // right 3, not up is 1 | 12 = 0x0D. SetCollisionCode puts it into bits 2-6 of the attributes,
    // so other should carry no bits there.
    cell.SetCollisionCode(CollisionCode(uint8_t(left | right << 2 | (up ? 0x10 : 0))));
    return cell;
}

} // namespace

TEST(MapEdit, YFlipReversesTheRowsTogglesYFlipAndTurnsTheShapesUpsideDown)
{
    // One column of three rows: tiles 1, 2, 3 from the top, each with its
    // own flips, shape, duplicate mark and high bits.
    struct Case {
        MapCell before;  ///< the cell that starts in row r
        MapCell after;   ///< what the row 2 - r receives
    };
    // Upside down, a level of 1 becomes 3 and 3 becomes 1, while 2 and 0 stay as they are, and the
    // up flag toggles. Left and right keep their sides. The third cell is already flipped, so its
    // YFlipBit goes away instead of being set.
    const Case cases[] = {
        {Cell(1, 1, 3, false), Cell(1, 3, 1, true, MapCell::YFlipBit)},
        {Cell(2, 2, 2, true, MapCell::XFlipBit | MapCell::DuplicateBit | 0xABCD0000u),
         Cell(2, 2, 2, false, MapCell::XFlipBit | MapCell::YFlipBit | MapCell::DuplicateBit | 0xABCD0000u)},
        {Cell(3, 0, 1, false, MapCell::YFlipBit), Cell(3, 0, 3, true)},
    };
    auto map = Map(1, 3);
    for (int r = 0; r < 3; ++r)
        map->Cells[size_t(r)] = cases[r].before;
    // GridRect lists left, top, right and bottom, all inclusive, so this is column 0 from row 0 to
    // row 2.
    EXPECT_EQ(YFlipBlock(*map, false, {0, 0, 0, 2}), (GridRect{0, 0, 0, 2}));
    // The middle row lands on itself, yet its flip and shape must still turn.
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(map->Cells[size_t(2 - r)], cases[r].after) << "from row " << r;
    EXPECT_EQ(Tiles(*map), (std::vector<int>{3, 2, 1}));
}

TEST(MapEdit, XFlipReversesTheColumnsTogglesXFlipAndSwapsTheLevels)
{
    struct Case {
        MapCell before;  ///< the cell that starts in column c
        MapCell after;   ///< what the column 2 - c receives
    };
    // Mirroring sideways swaps the left and right levels and leaves the up flag alone: 3, 1, up
    // becomes 1, 3, up. The third cell loses the XFlipBit it came with.
    const Case cases[] = {
        {Cell(1, 1, 2, false), Cell(1, 2, 1, false, MapCell::XFlipBit)},
        {Cell(2, 3, 1, true, MapCell::YFlipBit | MapCell::DuplicateBit | 0xFF000000u),
         Cell(2, 1, 3, true, MapCell::XFlipBit | MapCell::YFlipBit | MapCell::DuplicateBit | 0xFF000000u)},
        {Cell(3, 0, 2, false, MapCell::XFlipBit), Cell(3, 2, 0, false)},
    };
    auto map = Map(3, 1);
    for (int c = 0; c < 3; ++c)
        map->Cells[size_t(c)] = cases[c].before;
    EXPECT_EQ(XFlipBlock(*map, false, {0, 0, 2, 0}), (GridRect{0, 0, 2, 0}));
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(map->Cells[size_t(2 - c)], cases[c].after) << "from column " << c;
    EXPECT_EQ(Tiles(*map), (std::vector<int>{3, 2, 1}));
}

TEST(MapEdit, XFlipOfOneCellTogglesOnlyItsXFlipAndSwapsItsLevels)
{
    auto map = Numbered(4, 3, 0x00001234u);
    const std::vector<MapCell> before = map->Cells;
    // Index 6 is row 1, column 2 of the 4-wide map. It is written after the copy was taken, so
    // before[6] is out of date and the loop below treats that cell apart.
    map->Cells[6] = Cell(12, 1, 3, true, MapCell::DuplicateBit);
    // Grid cell (3, 2) with the border is map cell (2, 1).
    EXPECT_EQ(XFlipBlock(*map, true, {3, 2, 3, 2}), (GridRect{3, 2, 3, 2}));
    for (size_t i = 0; i < before.size(); ++i) {
        if (i == 6)
            EXPECT_EQ(map->Cells[i], Cell(12, 3, 1, true, MapCell::DuplicateBit | MapCell::XFlipBit));
        else
            EXPECT_EQ(map->Cells[i], before[i]) << i;
    }
}

TEST(MapEdit, FlipsTakeOnlyTheMapCellsUnderTheSelection)
{
    // A 4 x 3 map; cell (c, r) holds tile 10 r + c. A selection reaching
    // into the border or past the map flips the block of map cells it
    // covers, and never wraps onto another row.
    struct Case {
        const char* what;
        bool y;
        bool border;
        GridRect selection;
        std::optional<GridRect> block;
        std::vector<int> tiles;
    };
    // The returned block keeps the coordinates of the selection. Over the border column, {0, 1, 2,
    // 2} is cut to {1, 1, 2, 2}, which is map columns 0-1 and rows 0-1, so tiles 0, 1 become 1, 0
    // and tiles 10, 11 become 11, 10. A selection that covers no map cell gives nullopt and leaves
    // the order as it was.
    const Case cases[] = {
        {"inside", false, false, {1, 1, 3, 1}, GridRect{1, 1, 3, 1},
         {0, 1, 2, 3, 10, 13, 12, 11, 20, 21, 22, 23}},
        {"over the border column", false, true, {0, 1, 2, 2}, GridRect{1, 1, 2, 2},
         {1, 0, 2, 3, 11, 10, 12, 13, 20, 21, 22, 23}},
        {"past the right edge", false, false, {2, 0, 5, 0}, GridRect{2, 0, 3, 0},
         {0, 1, 3, 2, 10, 11, 12, 13, 20, 21, 22, 23}},
        {"past the bottom", true, false, {2, 1, 3, 5}, GridRect{2, 1, 3, 2},
         {0, 1, 2, 3, 10, 11, 22, 23, 20, 21, 12, 13}},
        {"over the border row", true, true, {2, 0, 2, 2}, GridRect{2, 1, 2, 2},
         {0, 11, 2, 3, 10, 1, 12, 13, 20, 21, 22, 23}},
        {"kept from a larger map", true, true, {0, 0, 40, 40}, GridRect{1, 1, 4, 3},
         {20, 21, 22, 23, 10, 11, 12, 13, 0, 1, 2, 3}},
        {"left of the map", false, false, {-3, 2, 1, 2}, GridRect{0, 2, 1, 2},
         {0, 1, 2, 3, 10, 11, 12, 13, 21, 20, 22, 23}},
        {"past the map", false, false, {5, 5, 6, 6}, std::nullopt, {0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23}},
        {"the border alone", true, true, {0, 0, 0, 3}, std::nullopt, {0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The flips work in place, so each case needs a fresh map.
        auto map = Numbered(4, 3);
        const auto changed = c.y ? YFlipBlock(*map, c.border, c.selection) : XFlipBlock(*map, c.border, c.selection);
        EXPECT_EQ(changed, c.block);
        EXPECT_EQ(Tiles(*map), c.tiles);
        // A cell without a shape keeps its code 0 through either flip.
        const uint32_t turned = c.y ? MapCell::YFlipBit : MapCell::XFlipBit;
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 4; ++col) {
                const int shift = c.border ? 1 : 0;
                // The block is in grid coordinates while the loop counts map cells, so the
                // border's shift of one is added back before the test.
                const bool inBlock = c.block && c.block->Contains(col + shift, r + shift);
                EXPECT_EQ(map->Cells[size_t(r * 4 + col)].Attributes, inBlock ? turned : 0u) << col << "," << r;
            }
    }
}

TEST(MapEdit, FlippingTheSameBlockTwiceGivesBackTheCells)
{
    auto map = Map(7, 5);
    // The attribute product is cut to 32 bits, which gives the cells differing flips, codes and
    // high bits to carry through both flips.
    for (size_t i = 0; i < map->Cells.size(); ++i)
        map->Cells[i] = {int(i * 7 % 31), uint32_t(i * 0x9E3779B9u)};
    const std::vector<MapCell> before = map->Cells;
    // Some of these reach past the 7 x 5 map, and with the border those starting at 0 also cover
    // border cells, so the second flip must cut the selection exactly as the first did.
    const GridRect selections[] = {{0, 0, 6, 4}, {1, 1, 3, 4}, {2, 0, 9, 2}, {0, 3, 4, 12}, {3, 3, 3, 3}};
    for (const GridRect& s : selections)
        for (bool border : {false, true})
            for (bool y : {false, true}) {
                auto flip = y ? &YFlipBlock : &XFlipBlock;
                // The map is not reset between rounds: each pair of flips has to restore it, or
                // the later rounds start from wrong cells.
                flip(*map, border, s);
                flip(*map, border, s);
                EXPECT_EQ(map->Cells, before) << s.Left << "," << s.Top << " " << border << y;
            }
}

TEST(MapEdit, EditsOfAMapWithoutCellsChangeNothing)
{
    const auto map = MakeMapRecord("Unshown", 3, 3, nullptr);
    ASSERT_TRUE(map->Cells.empty());
    // An edit must not create the missing cells either, which the last check of this test
    // confirms.
    EXPECT_EQ(YFlipBlock(*map, false, {0, 0, 2, 2}), std::nullopt);
    EXPECT_EQ(XFlipBlock(*map, false, {0, 0, 2, 2}), std::nullopt);
    EXPECT_EQ(ClearMap(*map, true), std::nullopt);
    EXPECT_EQ(SetCollision(*map, false, {0, 0, 2, 2}, CollisionCode(5)), std::nullopt);
    EXPECT_TRUE(map->Cells.empty());
}

// --- Clear Map and collision codes ----------------------------------------------

TEST(MapEdit, ClearMapKeepsOnlyTheHighAttributeBits)
{
    // Clearing sets the tile to 0 and drops the low eight bits: both flips, the five code bits and
    // the duplicate mark. So 0xFFFFFFFF becomes 0xFFFFFF00, and a second call finds nothing to
    // change although the high bits are still set.
    auto map = Numbered(5, 4, 0xFFFFFFFFu);
    EXPECT_EQ(ClearMap(*map, true), (GridRect{1, 1, 5, 4}));
    for (const MapCell& cell : map->Cells)
        EXPECT_EQ(cell, (MapCell{0, 0xFFFFFF00u}));
    EXPECT_EQ(ClearMap(*map, false), std::nullopt) << "nothing left to clear";

    // Cells 0 and 7 already count as clear, cell 7 because a high bit alone does not matter. They
    // do not shrink the reported block, which is still the whole map.
    auto partly = Numbered(5, 4);
    partly->Cells[0] = {};
    partly->Cells[7] = {0, 0x00000100u};
    EXPECT_EQ(ClearMap(*partly, false), (GridRect{0, 0, 4, 3}));
    EXPECT_EQ(partly->Cells[7], (MapCell{0, 0x00000100u}));
}

TEST(MapEdit, SetCollisionWritesTheCodeAndKeepsEveryOtherBit)
{
    // A 3 x 2 selection at map cells (1, 1)-(3, 2) of a 5 x 4 map, shown
    // with the border; the cells carry flips, the duplicate mark and high
    // bits, and an old code.
    const uint32_t others = MapCell::XFlipBit | MapCell::YFlipBit | MapCell::DuplicateBit | 0x5A000000u;
    // The old code 0x0A sits two bits up, as 0x28. Being non-zero, it shows that the new code
    // replaces the old one and is not merely or-ed in: 0x0A | 0x13 would give 0x1B.
    auto map = Numbered(5, 4, others | (0x0A << 2));
    const std::vector<MapCell> before = map->Cells;
    EXPECT_EQ(SetCollision(*map, true, {2, 2, 4, 3}, CollisionCode(0x13)), (GridRect{2, 2, 4, 3}));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) {
            const MapCell& cell = map->Cells[size_t(r * 5 + c)];
            const bool selected = c >= 1 && c <= 3 && r >= 1 && r <= 2;
            EXPECT_EQ(cell.TileIndex, 10 * r + c);
            EXPECT_EQ(cell.Attributes & ~MapCell::CodeMask, others);
            EXPECT_EQ(cell.CollisionCode().Raw(), selected ? 0x13 : 0x0A) << c << "," << r;
        }
    // Writing the code a cell already has is no change, so the result tells the caller whether
    // anything was altered.
    EXPECT_EQ(SetCollision(*map, true, {2, 2, 4, 3}, CollisionCode(0x13)), std::nullopt) << "already set";

    // Grid cells (2, 2) and (3, 2) are map cells (1, 1) and (2, 1), at indices 6 and 7. Index 8 is
    // beside them and must keep the code from the first edit.
    EXPECT_EQ(ClearCollision(*map, true, {2, 2, 3, 2}), (GridRect{2, 2, 3, 2}));
    EXPECT_EQ(map->Cells[6], (MapCell{11, others}));
    EXPECT_EQ(map->Cells[7], (MapCell{12, others}));
    EXPECT_EQ(map->Cells[8].CollisionCode().Raw(), 0x13);
}

TEST(MapEdit, CollisionEditsTouchOnlyMapCells)
{
    struct Case {
        bool border;
        GridRect selection;
        std::optional<GridRect> changed;
        std::vector<size_t> cells;  ///< map cells that take the code
    };
    // A 3 x 2 map.
    const Case cases[] = {
        {true, {0, 0, 1, 1}, GridRect{1, 1, 1, 1}, {0}},
        {false, {2, 0, 4, 0}, GridRect{2, 0, 2, 0}, {2}},
        {false, {1, 1, 1, 7}, GridRect{1, 1, 1, 1}, {4}},
        {true, {0, 0, 30, 30}, GridRect{1, 1, 3, 2}, {0, 1, 2, 3, 4, 5}},
        {false, {3, 0, 5, 5}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        auto map = Numbered(3, 2);
        EXPECT_EQ(SetCollision(*map, c.border, c.selection, CollisionCode(0x1F)), c.changed);
        for (size_t i = 0; i < 6; ++i) {
            const bool set = std::find(c.cells.begin(), c.cells.end(), i) != c.cells.end();
            // Code 0x1F moved up two bits is 0x7C. Numbered gave the cells attributes of 0, so any
            // other value is a misplaced write.
            EXPECT_EQ(map->Cells[i].Attributes, set ? 0x7Cu : 0u)
                << c.selection.Left << "," << c.selection.Top << " " << i;
        }
    }
}

TEST(MapEdit, TileCollisionChangesTheLayoutCellsUnderTheStripSelection)
{
    // A 4 x 3 layout; strip cell (c, r) is layout cell 4 r + c.
    struct Case {
        GridRect selection;
        std::optional<GridRect> changed;
        std::vector<size_t> cells;
    };
    // The strip has no border, so its coordinates count from 0. {3, 0, 5, 1} is cut to column 3
    // and gives cells 3 and 4 + 3 = 7.
    const Case cases[] = {
        {{1, 0, 2, 0}, GridRect{1, 0, 2, 0}, {1, 2}},
        {{3, 0, 5, 1}, GridRect{3, 0, 3, 1}, {3, 7}},  // no wrap onto the next row
        {{0, 2, 1, 6}, GridRect{0, 2, 1, 2}, {8, 9}},
        {{-2, -1, 0, 0}, GridRect{0, 0, 0, 0}, {0}},
        {{4, 0, 4, 2}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        // The layout is filled by hand, so the number of cells pushed must equal TilesAcross *
        // TilesDown, here 12.
        TileSetRecord tiles;
        tiles.TilesAcross = 4;
        tiles.TilesDown = 3;
        for (int i = 0; i < 12; ++i)
            tiles.Cells.push_back({i, MapCell::XFlipBit | MapCell::DuplicateBit});
        EXPECT_EQ(SetTileCollision(tiles, c.selection, CollisionCode(0x13)), c.changed);
        for (size_t i = 0; i < 12; ++i) {
            const bool set = std::find(c.cells.begin(), c.cells.end(), i) != c.cells.end();
            EXPECT_EQ(tiles.Cells[i].TileIndex, int(i));
            EXPECT_EQ(tiles.Cells[i].Attributes, (MapCell::XFlipBit | MapCell::DuplicateBit) | (set ? 0x13u << 2 : 0u))
                << c.selection.Left << "," << c.selection.Top << " " << i;
        }
        // The selected cells now all hold a code, so clearing must report the same block, and
        // afterwards only the flip and the duplicate mark remain.
        if (c.changed) {
            EXPECT_EQ(ClearTileCollision(tiles, c.selection), c.changed);
            for (const MapCell& cell : tiles.Cells)
                EXPECT_EQ(cell.Attributes, MapCell::XFlipBit | MapCell::DuplicateBit);
        }
    }
}
