/*
 * Checks that edits to map and tile-layout cells undo and redo bit for bit, and that the map tools
 * change the right cells and report the right rectangle. A cell edit takes a fixed path: the old
 * cells are copied, a tool changes the live array, a step is cut from the difference and pushed,
 * and Undo and Redo then write into that same array. Steps refer to the arrays they were cut from,
 * so the records are declared before the history and outlive it. Steps can also carry actions for
 * state that is not cells, such as a map's size or a tile set's picture. Random maps use fixed
 * seeds, so a failure repeats.
 */
#include "model/EditHistory.h"

#include "model/BrushRecord.h"
#include "model/MapEdit.h"
#include "model/MapTools.h"
#include "model/TileSetRecord.h"
#include "model/TileSetState.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

/// A map whose cells use every bit of the attribute word, so that an undo
/// that loses any bit shows.
std::unique_ptr<MapRecord> RandomMap(int width, int height, unsigned seed)
{
    // The standard fixes the output of mt19937 for a given seed, and the braces below evaluate
    // left to right, so tile and attributes are drawn in the same order on every platform. Tiles
    // come out as 0 to 5.
    std::mt19937 random(seed);
    std::vector<MapCell> cells(size_t(width) * size_t(height));
    for (MapCell& cell : cells)
        cell = {int32_t(random() % 6), uint32_t(random())};
    return MakeMapRecord("M", width, height, cells.data());
}

// Tiles count up row by row from firstTile, and the attributes have high bits set while the low
// two cycle through 0 to 3. Brush(2, 3, 100) holds tiles 100 to 105, which RandomMap never
// produces, so pasting it is sure to change cells.
BrushRecord Brush(int width, int height, int32_t firstTile)
{
    BrushRecord brush;
    std::vector<MapCell> cells;
    for (int i = 0; i < width * height; ++i)
        cells.push_back({firstTile + i, 0xA5A50000u | uint32_t(i % 4)});
    brush.SetOwnedCells(width, height, cells);
    return brush;
}

/// Runs edit on map as the editor does (the undo copy first, the step cut
/// from it after) and pushes the step.
void Edit(EditHistory& history, MapRecord& map, const std::string& caption, const std::function<void()>& edit)
{
    // The copy has to come first: CellEditStep finds the changed rectangle by comparing the cells
    // with it. Taken after the edit it would equal the result, and no step would be added.
    SaveUndo(map);
    edit();
    history.Push(CellEditStep(caption, map.Cells, map.Width, map.UndoCells));
}

// The name serves both as the step's caption, which the tests read back from the history, and as
// the label of a failure.
struct EditCase {
    const char* name;
    std::function<void(MapRecord&)> edit;
};

const BrushRecord Brush23 = Brush(2, 3, 100);

// The cases run alone on a 10 x 8 map and also one after another on a 12 x 9 map, so each must fit
// the smaller map and still change something after those before it. Clr Collision, for instance,
// overlaps the area Set Collision has just marked.
std::vector<EditCase> EditCases()
{
    return {
        {"Paint stroke",
         [](MapRecord& m) {
             // Nine overlapping pastes, each one column further right; the last covers {8, 4, 9,
             // 6}, still inside the map. Together they must make one step.
             for (int c = 0; c < 9; ++c)
                 PasteBrush(Brush23, m, false, {c, c / 2, c + 1, c / 2 + 2});
         }},
        {"Paste", [](MapRecord& m) { PasteBrush(Brush23, m, true, {2, 2, 7, 5}); }},
        {"Block XFlip", [](MapRecord& m) { XFlipBlock(m, false, {1, 1, 6, 4}); }},
        {"Block YFlip", [](MapRecord& m) { YFlipBlock(m, true, {0, 0, 5, 7}); }},
        {"Clear Map", [](MapRecord& m) { ClearMap(m, false); }},
        {"Set Collision", [](MapRecord& m) { SetCollision(m, false, {3, 0, 9, 2}, CollisionCode(0x1A)); }},
        {"Clr Collision", [](MapRecord& m) { ClearCollision(m, true, {1, 1, 4, 4}); }},
        {"Fill", [](MapRecord& m) { FillRegion(Brush23, m, false, 4, 4, std::nullopt); }},
        {"Replace",
         [](MapRecord& m) {
             // The reported rectangle is not needed here, as the step is cut from the undo copy.
             // Picking a cell of the map itself ensures at least one match.
             std::optional<GridRect> changed;
             ReplaceTile(m, false, m.Cells[5], Brush23.Cells()[0], changed);
         }},
    };
}

} // namespace

TEST(EditHistory, EveryStepKindUndoesAndRedoesEveryBit)
{
    for (const EditCase& c : EditCases()) {
        auto map = RandomMap(10, 8, 3);
        const std::vector<MapCell> before = map->Cells;
        EditHistory history;
        Edit(history, *map, c.name, [&] { c.edit(*map); });
        const std::vector<MapCell> after = map->Cells;
        // Without a real change the comparisons after Undo and Redo would hold whatever the
        // history did.
        ASSERT_NE(after, before) << c.name << " changed nothing: a poor fixture";
        ASSERT_EQ(history.Count(), 1u) << c.name;
        EXPECT_EQ(history.UndoCaption(), c.name);

        history.Undo();
        EXPECT_EQ(map->Cells, before) << c.name;
        EXPECT_EQ(history.RedoCaption(), c.name);
        history.Redo();
        EXPECT_EQ(map->Cells, after) << c.name;
    }
}

TEST(EditHistory, StepsInARowUndoInTurnAndANewEditDropsTheUndone)
{
    auto map = RandomMap(12, 9, 8);
    EditHistory history;
    // Entry i holds the cells before step i, and the last entry those after all steps, so there is
    // one state more than there are steps.
    std::vector<std::vector<MapCell>> states{map->Cells};
    const std::vector<EditCase> cases = EditCases();
    for (const EditCase& c : cases) {
        Edit(history, *map, c.name, [&] { c.edit(*map); });
        states.push_back(map->Cells);
    }
    // An edit that changes nothing adds no step, so this also proves that each case did change the
    // map and that states and steps stay in line.
    ASSERT_EQ(history.Count(), cases.size());
    // The decrement happens in the condition, so the body starts at the state before the last
    // step: with 9 steps and 10 states, i runs from 8 down to 0 and stops without wrapping the
    // unsigned index.
    for (size_t i = states.size() - 1; i-- > 0;) {
        history.Undo();
        EXPECT_EQ(map->Cells, states[i]) << "undo back to before " << cases[i].name;
    }
    EXPECT_FALSE(history.CanUndo());
    for (size_t i = 1; i <= 3; ++i) {
        history.Redo();
        EXPECT_EQ(map->Cells, states[i]);
    }
    // Three redos and one undo leave state 2 with steps still waiting to be redone, which is what
    // the new edit must drop.
    history.Undo();
    // A new edit on top of state 2 drops the steps from the third on.
    Edit(history, *map, "Block XFlip", [&] { XFlipBlock(*map, false, {0, 0, 11, 8}); });
    const std::vector<MapCell> flipped = map->Cells;
    // Two steps were kept and one was added.
    EXPECT_EQ(history.Count(), 3u);
    EXPECT_FALSE(history.CanRedo());
    history.Undo();
    EXPECT_EQ(map->Cells, states[2]);
    history.Redo();
    EXPECT_EQ(map->Cells, flipped);
}

TEST(EditHistory, AStrokeOverManyCellsIsOneStepOfItsRectangle)
{
    auto map = RandomMap(64, 64, 5);
    const std::vector<MapCell> before = map->Cells;
    const BrushRecord one = Brush(1, 1, 77);
    EditHistory history;
    Edit(history, *map, "Paint", [&] {
        // 45 cells dragged along a diagonal band.
        for (int i = 0; i < 45; ++i)
            PasteBrush(one, *map, false, {10 + i / 2, 20 + (i + 1) / 2, 10 + i / 2, 20 + (i + 1) / 2});
    });
    ASSERT_EQ(history.Count(), 1u);
    const CellPatch& patch = history.Step(0).Patches.at(0);
    // Columns run from 10 to 10 + 44 / 2 = 32 and rows from 20 to 20 + 45 / 2 = 42. Tile 77 does
    // not occur in the random map, so the corner cells are sure to count as changed.
    EXPECT_EQ(patch.Area, (GridRect{10, 20, 32, 42}));
    // Old and new cells are both kept: 23 x 23 = 529 cells twice is 1058, where one copy of the
    // map alone would take 4096.
    EXPECT_EQ(patch.Saved.size(), 2 * patch.AreaCells()) << "a step keeps its rectangle, not the map";
    history.Undo();
    EXPECT_EQ(map->Cells, before);
}

TEST(EditHistory, CleanStateFollowsUndoRedoAndIsLostWithDroppedSteps)
{
    auto map = RandomMap(6, 6, 1);
    EditHistory history;
    EXPECT_TRUE(history.IsClean());
    Edit(history, *map, "Paste", [&] { PasteBrush(Brush23, *map, false, {0, 0, 1, 2}); });
    EXPECT_FALSE(history.IsClean());
    // Marks the position after Paste. The checks below walk away from it in both directions and
    // find it clean only on return.
    history.SetClean();
    Edit(history, *map, "Clear Map", [&] { ClearMap(*map, false); });
    EXPECT_FALSE(history.IsClean());
    history.Undo();
    EXPECT_TRUE(history.IsClean());
    history.Undo();
    EXPECT_FALSE(history.IsClean());
    history.Redo();
    EXPECT_TRUE(history.IsClean());
    history.Undo();
    // The saved state's step is dropped: nothing leads back to it.
    Edit(history, *map, "Block YFlip", [&] { YFlipBlock(*map, false, {0, 0, 5, 5}); });
    // This leads back to the empty start, which is not the marked position; the mark went with the
    // Paste step.
    history.Undo();
    EXPECT_FALSE(history.IsClean());
    // Emptying the history makes the present cells the new clean state, though they were not clean
    // a moment ago.
    history.Clear();
    EXPECT_TRUE(history.IsClean());
    EXPECT_FALSE(history.CanUndo());
}

TEST(EditHistory, TheSwapTogglesTheLatestStepAndAnEditWithoutChangeAddsNone)
{
    auto map = RandomMap(6, 6, 2);
    EditHistory history;
    Edit(history, *map, "Paste", [&] { PasteBrush(Brush23, *map, false, {0, 0, 1, 2}); });
    const std::vector<MapCell> first = map->Cells;
    Edit(history, *map, "Clear Map", [&] { ClearMap(*map, false); });
    const std::vector<MapCell> cleared = map->Cells;
    // Clearing a cleared map changes nothing: no step.
    Edit(history, *map, "Clear Map", [&] { ClearMap(*map, false); });
    EXPECT_EQ(history.Count(), 2u);

    // Swaps alternate between undo and redo of Clear Map; the second round shows that the pair can
    // go on without moving further back.
    for (int round = 0; round < 2; ++round) {
        history.SwapLatest();
        EXPECT_EQ(map->Cells, first);
        history.SwapLatest();
        EXPECT_EQ(map->Cells, cleared);
    }
    // An undo between swaps starts a new pair.
    history.Undo();
    // The plain undo left only Paste applied. This swap takes Paste back, giving index 0, and the
    // next one applies it again, giving the cells in first.
    history.SwapLatest();
    EXPECT_EQ(history.Index(), 0u);
    history.SwapLatest();
    EXPECT_EQ(map->Cells, first);
}

TEST(EditHistory, TileLayoutCollisionIsAStepOfTheLayout)
{
    TileSetRecord tiles;
    tiles.TilesAcross = 4;
    tiles.TilesDown = 3;
    // The upper bits are all set so that a collision edit or an undo that disturbs them shows.
    for (int i = 0; i < 12; ++i)
        tiles.Cells.push_back({i, 0xFFFFFF00u | uint32_t(i)});
    const std::vector<MapCell> before = tiles.Cells;
    EditHistory history;
    // The rectangle reaches past the 4 x 3 layout and must be cut to it: columns 1 to 3 and rows 1
    // to 2, as the reported area confirms.
    SetTileCollision(tiles, {1, 1, 9, 9}, CollisionCode(0x0F));
    history.Push(CellEditStep("Set Collision", tiles.Cells, tiles.TilesAcross, before));
    const std::vector<MapCell> after = tiles.Cells;
    const StepChanges undone = history.Undo();
    EXPECT_EQ(tiles.Cells, before);
    ASSERT_EQ(undone.Cells.size(), 1u);
    // The changes name the array by address, which lets a caller with several records tell which
    // one to refresh.
    EXPECT_EQ(undone.Cells[0].Cells, &tiles.Cells);
    EXPECT_EQ(undone.Cells[0].Area, (GridRect{1, 1, 3, 2}));
    history.Redo();
    EXPECT_EQ(tiles.Cells, after);
}

TEST(EditHistory, AStepOfSeveralArraysAndAnActionRunsInOrder)
{
    auto a = RandomMap(4, 4, 4), b = RandomMap(3, 5, 6);
    const std::vector<MapCell> beforeA = a->Cells, beforeB = b->Cells;
    std::string trace;
    // Built by hand because one caption covers two maps of different widths. Both are cleared
    // first, since MakePatch takes the new cells from the live array and the old ones from the
    // copy.
    EditStep step;
    step.Caption = "Reload Picture";
    ClearMap(*a, false);
    ClearMap(*b, false);
    step.Patches.push_back(MakePatch(a->Cells, a->Width, beforeA, {0, 0, 3, 3}));
    step.Patches.push_back(MakePatch(b->Cells, b->Width, beforeB, {0, 0, 2, 4}));
    // The undo callback records whether map a already holds its old cells. The 0 in "u0r" means it
    // did not yet, so the action ran before the patches were written back.
    step.Actions.push_back(std::make_unique<CallbackAction>(
        [&] { trace += "u" + std::to_string(a->Cells == beforeA); }, [&] { trace += "r"; }));
    EditHistory history;
    history.Push(std::move(step));
    const StepChanges undone = history.Undo();
    EXPECT_TRUE(undone.Actions);
    EXPECT_EQ(a->Cells, beforeA);
    EXPECT_EQ(b->Cells, beforeB);
    history.Redo();
    EXPECT_EQ(trace, "u0r") << "actions undo before the cells and redo after them";
}

TEST(MapTools, FillCoversAWholeMapOfOneTileWithTheBrushRepeatedFromTheClick)
{
    auto map = MakeMapRecord("M", 64, 64, nullptr);
    // The map was made without cell data, so this has to run before Cells is used.
    EnsureCells(*map);
    const BrushRecord brush = Brush(3, 2, 10);
    // With true, positions are grid positions that count a one-cell border: (5, 4) is map cell (4,
    // 3), and the whole map is reported as {1, 1, 64, 64}.
    const std::optional<GridRect> changed = FillRegion(brush, *map, true, 5, 4, std::nullopt);
    EXPECT_EQ(changed, (GridRect{1, 1, 64, 64}));
    // Map cell (c, r) with the click at map cell (4, 3).
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c) {
            // The remainder is taken twice because % keeps the sign in C++. For cell (0, 0), -4 %
            // 3 = -1 becomes column 2 and -3 % 2 = -1 becomes row 1, so brush cell 5, tile 15, is
            // expected.
            const int bc = ((c - 4) % 3 + 3) % 3, br = ((r - 3) % 2 + 2) % 2;
            ASSERT_EQ(map->Cells[size_t(r * 64 + c)], brush.Cells()[size_t(br * 3 + bc)]) << c << "," << r;
        }
}

TEST(MapTools, FillStopsAtOtherTilesAtFlipsAndAtTheSelection)
{
    // 7 x 5; tile 1 everywhere but a wall of tile 2 in column 3 with a gap
    // at row 4, a cell of tile 1 with XFlip at (0, 0), and a collision code
    // at (1, 1) that does not stop the fill.
    auto map = MakeMapRecord("M", 7, 5, nullptr);
    EnsureCells(*map);
    for (MapCell& cell : map->Cells)
        cell.TileIndex = 1;
    for (int r = 0; r < 4; ++r)
        map->Cells[size_t(r * 7 + 3)].TileIndex = 2;
    map->Cells[0].SetXFlip(true);
    map->Cells[8].SetCollisionCode(CollisionCode(5));
    const BrushRecord brush = Brush(1, 1, 9);
    const MapCell nine = brush.Cells()[0];
    struct Case {
        const char* name;
        std::optional<GridRect> within;
        std::vector<int> filled;
    };
    std::vector<int> leftAndGap, all;
    // Leaves 30 of the 35 cells: the wall at 3, 10, 17 and 24 and the flipped cell 0 are out,
    // while cell 8 with its collision code stays in.
    for (int i = 0; i < 35; ++i)
        if (map->Cells[size_t(i)].TileIndex == 1 && i != 0)
            all.push_back(i);
    for (int i : all)
        if (i % 7 < 3 || i / 7 == 4)
            leftAndGap.push_back(i);
    const Case cases[] = {
        {"whole map: through the gap", std::nullopt, all},
        {"selection rows 0-3: the wall closes", GridRect{0, 0, 6, 3}, {1, 2, 7, 8, 9, 14, 15, 16, 21, 22, 23}},
        {"selection of two cells", GridRect{1, 1, 2, 1}, {8, 9}},
    };
    // Each fill starts at cell (1, 1), index 8, the one with the collision code, so the code must
    // be ignored in the start cell as well.
    for (const Case& c : cases) {
        auto copy = MakeMapRecord("M", 7, 5, map->Cells.data());
        FillRegion(brush, *copy, false, 1, 1, c.within);
        for (int i = 0; i < 35; ++i) {
            const bool filled = std::find(c.filled.begin(), c.filled.end(), i) != c.filled.end();
            // Compared in both directions: listed cells must hold the brush cell, and the others
            // must not.
            EXPECT_EQ(copy->Cells[size_t(i)] == nine, filled) << c.name << ": cell " << i;
        }
    }
    auto copy = MakeMapRecord("M", 7, 5, map->Cells.data());
    EXPECT_EQ(FillRegion(brush, *copy, false, 1, 1, GridRect{3, 0, 6, 4}), std::nullopt) << "click outside";
    EXPECT_EQ(FillRegion(brush, *copy, true, 0, 3, std::nullopt), std::nullopt) << "click on the border";
    // Neither refused fill may have touched a cell.
    EXPECT_EQ(copy->Cells, map->Cells);
}

TEST(MapTools, ReplaceCountsTheCellsOfTheSameTileAndFlips)
{
    auto map = MakeMapRecord("M", 4, 3, nullptr);
    EnsureCells(*map);
    // Tile 3 plain at 0, 5, 11 (11 with a collision code and high bits),
    // tile 3 with YFlip at 6, tile 4 at 1.
    for (int i : {0, 5, 11})
        map->Cells[size_t(i)].TileIndex = 3;
    map->Cells[11].Attributes = 0xFF000014u;
    map->Cells[6] = {3, MapCell::YFlipBit};
    map->Cells[1].TileIndex = 4;
    const MapCell replacement{8, 0x21};
    struct Case {
        MapCell picked;
        int count;
        std::optional<GridRect> changed;
    };
    // Indices turn into positions by index % 4 and index / 4: cells 0, 5 and 11 are (0, 0), (1, 1)
    // and (3, 2), which gives the rectangle {0, 0, 3, 2}. Cell 6 is (2, 1) and differs by its flip
    // alone.
    const Case cases[] = {
        {{3, 0}, 3, GridRect{0, 0, 3, 2}},
        {{3, 0x1C}, 3, GridRect{0, 0, 3, 2}}, // the picked cell's code does not count
        {{3, MapCell::YFlipBit}, 1, GridRect{2, 1, 2, 1}},
        {{4, 0}, 1, GridRect{1, 0, 1, 0}},
        {{7, 0}, 0, std::nullopt},
        {{8, 0x21}, 0, std::nullopt}, // the replacement itself: nothing to change
    };
    for (const Case& c : cases) {
        auto copy = MakeMapRecord("M", 4, 3, map->Cells.data());
        std::optional<GridRect> changed;
        EXPECT_EQ(ReplaceTile(*copy, false, c.picked, replacement, changed), c.count) << c.picked.TileIndex;
        EXPECT_EQ(changed, c.changed) << c.picked.TileIndex;
    }
    std::optional<GridRect> changed;
    ReplaceTile(*map, true, {3, 0}, replacement, changed);
    // The same three cells as in the first case, moved by one each way for the border.
    EXPECT_EQ(changed, (GridRect{1, 1, 4, 3})) << "grid rectangle with the border";
    EXPECT_EQ(map->Cells[11], replacement) << "the whole cell is replaced";
}

TEST(MapTools, ResizeKeepsTheOldCellsAtTheAnchor)
{
    // A 3 x 2 map of tiles 1..6 grown to 5 x 4 and shrunk to 2 x 1: the
    // expected cells as rows of tile indices (0 = new cell).
    std::vector<MapCell> cells;
    // The tile number is repeated in the top byte of the attributes, so a cell moved without its
    // attributes shows.
    for (int i = 1; i <= 6; ++i)
        cells.push_back({i, uint32_t(i) << 24});
    auto map = MakeMapRecord("M", 3, 2, cells.data());
    struct Case {
        ResizeAnchor anchor;
        std::vector<int> grown;  // 5 x 4
        std::vector<int> shrunk; // 2 x 1
    };
    // For Centre, growing leaves (5 - 3) / 2 = 1 column on the left and (4 - 2) / 2 = 1 row above,
    // so tile 1 lands at 1 x 5 + 1 = 6. Shrinking has one odd column and row to lose, and these go
    // from the right and the bottom, leaving {1, 2}.
    const Case cases[] = {
        {ResizeAnchor::TopLeft, {1, 2, 3, 0, 0, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 2}},
        {ResizeAnchor::Top, {0, 1, 2, 3, 0, 0, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 2}},
        {ResizeAnchor::TopRight, {0, 0, 1, 2, 3, 0, 0, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {2, 3}},
        {ResizeAnchor::Left, {0, 0, 0, 0, 0, 1, 2, 3, 0, 0, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0}, {1, 2}},
        {ResizeAnchor::Centre, {0, 0, 0, 0, 0, 0, 1, 2, 3, 0, 0, 4, 5, 6, 0, 0, 0, 0, 0, 0}, {1, 2}},
        {ResizeAnchor::Right, {0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 0, 0, 4, 5, 6, 0, 0, 0, 0, 0}, {2, 3}},
        {ResizeAnchor::BottomLeft, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 0, 0, 4, 5, 6, 0, 0}, {4, 5}},
        {ResizeAnchor::Bottom, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 0, 0, 4, 5, 6, 0}, {4, 5}},
        {ResizeAnchor::BottomRight, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 0, 0, 4, 5, 6}, {5, 6}},
    };
    for (const Case& c : cases) {
        for (const auto& [w, h, expected] : {std::tuple{5, 4, c.grown}, std::tuple{2, 1, c.shrunk}}) {
            const std::vector<MapCell> resized = ResizedCells(*map, w, h, c.anchor);
            ASSERT_EQ(resized.size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i) {
                const int tile = expected[i];
                // Zero in the table stands for a new cell, which must equal a default MapCell in
                // its attributes too.
                const MapCell want = tile ? MapCell{tile, uint32_t(tile) << 24} : MapCell{};
                EXPECT_EQ(resized[i], want) << "anchor " << int(c.anchor) << " " << w << "x" << h << " cell " << i;
            }
        }
    }
}

TEST(MapTools, ResizeIsOneStepThatGivesTheSizeAndCellsBack)
{
    auto map = RandomMap(5, 4, 9);
    const std::vector<MapCell> before = map->Cells;
    EditHistory history;
    // ResizeMap changes the map at once and returns the step for it, so no undo copy is taken by
    // the caller.
    history.Push(ResizeMap(*map, 2, 7, ResizeAnchor::Centre));
    EXPECT_EQ(map->Width, 2);
    EXPECT_EQ(map->Height, 7);
    const std::vector<MapCell> after = map->Cells;
    // The undo copy has to take the new size as well: 14 cells now, where 20 from before would no
    // longer match the map cell by cell.
    EXPECT_EQ(map->UndoCells, after);
    EXPECT_EQ(history.UndoCaption(), "Resize Map");
    history.Undo();
    EXPECT_EQ(map->Width, 5);
    EXPECT_EQ(map->Height, 4);
    EXPECT_EQ(map->Cells, before);
    history.Redo();
    EXPECT_EQ(map->Cells, after);
    // Redo has left the map at 2 x 7, so only the anchor differs from the earlier call, and that
    // alone moves nothing.
    history.Push(ResizeMap(*map, 2, 7, ResizeAnchor::TopLeft));
    EXPECT_EQ(history.Count(), 1u) << "the same size is no step";
}

TEST(EditHistory, ATileSetStateStepGivesBackPictureLayoutAndTheMapsItRenumbered)
{
    // A reload as the editor would record it: the tile set's whole state
    // and the cells of a map whose tile indices it changed, in one step.
    TileSetRecord tiles;
    tiles.TileWidth = tiles.TileHeight = 8;
    tiles.TilesAcross = 2;
    tiles.TilesDown = 1;
    tiles.TileCount = 2;
    tiles.Images = ImageList(8, 8);
    tiles.Images.AddPixels(std::vector<uint8_t>(64, 1).data());
    tiles.Images.AddPixels(std::vector<uint8_t>(64, 2).data());
    tiles.Cells = {{0, 0}, {1, 0x10}};
    tiles.Palette[3] = {1, 2, 3, 0};
    auto map = RandomMap(3, 3, 12);
    // Both copies are taken before any change; they are the old side of the action and of the
    // patch built below.
    const TileSetState before = StateOf(tiles);
    const std::vector<MapCell> mapBefore = map->Cells;

    tiles.TilesAcross = 3;
    tiles.TileCount = 3;
    tiles.Cells = {{0, 0}, {1, 0}, {2, 1}};
    tiles.Images.AddPixels(std::vector<uint8_t>(64, 5).data());
    tiles.Palette[3] = {9, 9, 9, 0};
    // Tiles 0 to 5 become 2, 1, 0, 2, 1, 0, so the indices stay within the three tiles of the
    // changed set.
    for (MapCell& cell : map->Cells)
        cell.TileIndex = 2 - cell.TileIndex % 3;
    EditStep step;
    step.Caption = "Reload Picture";
    step.Patches.push_back(MakePatch(map->Cells, map->Width, mapBefore, {0, 0, 2, 2}));
    // The action holds the state before and after, so one undo brings back counts, pictures and
    // palette together with the map cells from the patch.
    step.Actions.push_back(TileSetStateAction(tiles, before, StateOf(tiles)));
    const std::vector<MapCell>* layout = &tiles.Cells;
    const TileSetState after = StateOf(tiles);
    EditHistory history;
    history.Push(std::move(step));

    history.Undo();
    EXPECT_EQ(tiles.TilesAcross, 2);
    EXPECT_EQ(tiles.TileCount, 2);
    EXPECT_EQ(tiles.Cells, before.Cells);
    EXPECT_EQ(tiles.Images.Count(), 2);
    EXPECT_EQ(tiles.Palette[3], (PaletteEntry{1, 2, 3, 0}));
    EXPECT_EQ(map->Cells, mapBefore);
    EXPECT_EQ(&tiles.Cells, layout) << "the layout stays the array the history's patches know";
    history.Redo();
    EXPECT_EQ(tiles.Cells, after.Cells);
    EXPECT_EQ(tiles.Images.Count(), 3);
    EXPECT_EQ(tiles.Palette[3], (PaletteEntry{9, 9, 9, 0}));
}
