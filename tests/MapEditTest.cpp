#include "model/MapEdit.h"

#include <gtest/gtest.h>
#include <string>

namespace {

std::unique_ptr<MapRecord> Map(int width, int height)
{
    std::unique_ptr<MapRecord> map = MakeMapRecord("M", width, height, nullptr);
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
    const Case cases[] = {
        {false, 10, 0}, {false, 0, 6},  {false, 10, 5}, {false, 63, 63}, {false, -1, 0}, {false, 0, -1},
        {true, 11, 1},  {true, 1, 7},   {true, 64, 64}, {true, -1, 1},   {true, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellIndex(*map, c.border, c.col, c.row), -1) << c.border << " " << c.col << "," << c.row;
}

TEST(MapEdit, SwapUndoTwiceLeavesTheMapAsItWas)
{
    const auto map = Map(4, 2);
    for (int i = 0; i < 8; ++i)
        map->Cells[size_t(i)] = {i, uint32_t(i * 4)};
    SaveUndo(*map);
    const std::vector<MapCell> saved = map->Cells;
    for (MapCell& cell : map->Cells)
        cell.TileIndex += 100;
    const std::vector<MapCell> edited = map->Cells;

    SwapUndo(*map);
    EXPECT_EQ(map->Cells, saved);
    EXPECT_EQ(map->UndoCells, edited);
    SwapUndo(*map);
    EXPECT_EQ(map->Cells, edited);
    EXPECT_EQ(map->UndoCells, saved);
    EXPECT_EQ(map->Cells.size(), 8u);
}

TEST(MapEdit, StoredCellsAreCopiedAndTheirUndoCopyChangesNothing)
{
    std::vector<MapCell> stored;
    for (int i = 0; i < 6; ++i)
        stored.push_back({i * 3, uint32_t(0xFFFFFF00u | uint32_t(i))});
    const auto map = MakeMapRecord("Stored", 3, 2, stored.data());
    ASSERT_NE(map, nullptr);
    stored[0].TileIndex = 99;  // the map holds its own copy
    EXPECT_EQ(map->Cells[0].TileIndex, 0);
    EXPECT_EQ(map->Cells[5], (MapCell{15, 0xFFFFFF05u}));
    EXPECT_EQ(map->UndoCells, map->Cells);
    const std::vector<MapCell> before = map->Cells;
    SwapUndo(*map);
    EXPECT_EQ(map->Cells, before);
}
