/*
 * Checks brushes as plain data, with no window: a grab copies a grid selection from a map or a
 * tile set into a BrushRecord, CopyBrush makes a named copy of it, and PasteBrush repeats it over
 * a map selection and returns the rectangle that changed. BrushList holds the user brush by value
 * and owns the named brushes, while Current points to one of them or is null. Selections are in
 * grid coordinates, so with a border they lie one cell right of and below the map cells. The
 * helpers number their cells so that a misplaced or half-copied one shows up.
 */
#include "model/BrushList.h"
#include "model/BrushRecord.h"
#include "model/MapEdit.h"
#include "model/TileSetRecord.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

/// A width x height map whose cell i is tile 100 + i with attribute word
/// 0x5A000000 | i: every cell distinct, the high bits set.
std::unique_ptr<MapRecord> NumberedMap(int width, int height)
{
    std::unique_ptr<MapRecord> map = MakeMapRecord("M", width, height, nullptr);
    // MakeMapRecord leaves the cell array empty, so it has to be created before the loop can
    // number it.
    EnsureCells(*map);
    for (size_t i = 0; i < map->Cells.size(); ++i)
        map->Cells[i] = {int32_t(100 + i), 0x5A000000u | uint32_t(i)};
    return map;
}

/// A brush of width x height cells, cell i being tile 1 + i with the
/// attribute word 0x80 | i, held as a grab holds it.
BrushRecord Numbered(int width, int height)
{
    // Tiles start at 1 and stay far below the 100 at which map tiles begin, so a brush cell equals
    // neither a blank cell nor one of the numbered map.
    BrushRecord brush;
    std::vector<MapCell> cells;
    for (int i = 0; i < width * height; ++i)
        cells.push_back({1 + i, 0x80u | uint32_t(i)});
    // SetCells returns false and leaves the brush empty when the cell count does not match the
    // size.
    EXPECT_TRUE(brush.SetCells(width, height, cells));
    return brush;
}

std::string Names(const BrushList& list)
{
    std::string names;
    for (const BrushRecord* b : list.Named())
        names += b->Name + ";";
    return names;
}

} // namespace

// --- The record ----------------------------------------------------------------

TEST(BrushRecord, OneCellIsHeldInSingleCellAndMoreInAnOwnedArray)
{
    const auto map = NumberedMap(6, 4);
    struct Case {
        GridRect selection;
        uint8_t single;
    };
    // One brush is used for all cases, so it goes from single to array and back, and the last case
    // shows that nothing of the array stays behind.
    const Case cases[] = {
        {{2, 1, 2, 1}, 1}, {{2, 1, 3, 1}, 0}, {{2, 1, 2, 2}, 0}, {{0, 0, 2, 1}, 0}, {{0, 0, 0, 0}, 1},
    };
    BrushRecord brush;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selection.Width() << " x " << c.selection.Height());
        GrabFromMap(brush, *map, false, c.selection);
        EXPECT_EQ(brush.IsSingle, c.single);
        EXPECT_EQ(brush.Width, c.selection.Width());
        EXPECT_EQ(brush.Height, c.selection.Height());
        ASSERT_EQ(brush.Cells().size(), size_t(c.selection.Width() * c.selection.Height()));
        if (c.single) {
            // The view points into the record itself here, so a copied record needs a view of its
            // own cell, not of the one in its source.
            EXPECT_EQ(brush.Cells().data(), &brush.SingleCell);
            EXPECT_TRUE(brush.Owned.empty()) << "the array of the brush before is released";
        } else {
            EXPECT_EQ(brush.Cells().data(), brush.Owned.data());
        }
    }
}

TEST(BrushRecord, TheProjectReaderKeepsEvenOneCellInAnOwnedArray)
{
    BrushRecord brush;
    // SetCells would put one cell into SingleCell; this call keeps an array of length one.
    ASSERT_TRUE(brush.SetOwnedCells(1, 1, {{7, 0x1C}}));
    EXPECT_EQ(brush.IsSingle, 0);
    ASSERT_EQ(brush.Owned.size(), 1u);
    EXPECT_EQ(brush.Cells().data(), brush.Owned.data());
    EXPECT_EQ(brush.Cells()[0], (MapCell{7, 0x1C}));

    // Cells that do not match the size leave an empty brush behind.
    for (auto [w, h, n] : {std::tuple{2, 2, 3}, {0, 1, 0}, {-1, -1, 1}, {1, 0, 1}}) {
        // The counts alone do not decide: 0 x 1 with no cells and -1 x -1 with one cell both match
        // their product and are refused all the same.
        EXPECT_FALSE(brush.SetOwnedCells(w, h, std::vector<MapCell>(size_t(n)))) << w << " x " << h;
        EXPECT_TRUE(brush.IsEmpty());
        EXPECT_EQ(brush.Width, 0);
        EXPECT_EQ(brush.Height, 0);
        EXPECT_EQ(brush.IsSingle, 0);
        EXPECT_FALSE(brush.SetCells(w, h, std::vector<MapCell>(size_t(n))));
        EXPECT_TRUE(brush.IsEmpty());
    }
}

TEST(BrushRecord, CopiesNeverShareCells)
{
    // One size for each way of storing: 1 x 1 in SingleCell and 3 x 2 in the owned array.
    for (const auto& [w, h] : {std::pair{1, 1}, {3, 2}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        BrushRecord source = Numbered(w, h);
        source.Name = "Source";
        const std::unique_ptr<BrushRecord> copy = CopyBrush(source, "Copy");
        EXPECT_EQ(copy->Name, "Copy");
        EXPECT_EQ(copy->IsSingle, source.IsSingle);
        EXPECT_EQ(copy->Width, w);
        EXPECT_EQ(copy->Height, h);
        // The copy belongs to no list yet, so its link must be null.
        EXPECT_EQ(copy->Next, nullptr);
        ASSERT_EQ(copy->Cells().size(), source.Cells().size());
        EXPECT_NE(copy->Cells().data(), source.Cells().data());
        EXPECT_TRUE(std::equal(copy->Cells().begin(), copy->Cells().end(), source.Cells().begin()));
        if (copy->IsSingle) {
            EXPECT_EQ(copy->Cells().data(), &copy->SingleCell);
        }
        // Written through the view of the copy. If the storage were shared, tile 1 of the source
        // would now read 999.
        copy->Cells()[0].TileIndex = 999;
        EXPECT_EQ(source.Cells()[0].TileIndex, 1);
    }
}

TEST(BrushRecord, LongNamesAreCutTo63BytesNeverInsideACharacter)
{
    const BrushRecord source;
    const std::string e = "\xC3\xA9";  // é, two bytes
    struct Case {
        std::string name, kept;
    };
    // With 62 letters the two-byte character would take bytes 63 and 64, so it goes as a whole and
    // 62 bytes stay. With 61 letters it ends exactly at byte 63 and is kept, while the b is cut.
    const Case cases[] = {
        {std::string(63, 'a'), std::string(63, 'a')},
        {std::string(64, 'a'), std::string(63, 'a')},
        {std::string(62, 'a') + e, std::string(62, 'a')},
        {std::string(61, 'a') + e + "b", std::string(61, 'a') + e},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CopyBrush(source, c.name)->Name, c.kept) << c.name.size();
}

// --- Grabbing ------------------------------------------------------------------

TEST(BrushGrab, FromTheMapCopiesWholeCellsAndZeroesEverythingThatIsNoMapCell)
{
    const auto map = NumberedMap(4, 3);
    const MapCell zero{};
    const auto cell = [&](int i) { return map->Cells[size_t(i)]; };
    struct Case {
        const char* what;
        bool border;
        GridRect selection;
        std::vector<MapCell> want;
    };
    // With the border, 1 is taken off both coordinates: grid cell 4,3 is map column 3, row 2, so
    // cell 11, and grid row 4 is already the bottom border. Map tiles start at 100, so a zero cell
    // cannot be mistaken for one of them.
    const Case cases[] = {
        {"inside, no border", false, {1, 1, 2, 2}, {cell(5), cell(6), cell(9), cell(10)}},
        {"inside, border", true, {2, 2, 3, 2}, {cell(5), cell(6)}},
        {"over the corner and the border", true, {0, 0, 1, 1}, {zero, zero, zero, cell(0)}},
        {"past the right edge", false, {3, 0, 4, 0}, {cell(3), zero}},
        {"past the bottom edge, border", true, {4, 3, 4, 4}, {cell(11), zero}},
        {"left of the map", false, {-1, 0, 0, 0}, {zero, cell(0)}},
    };
    for (const Case& c : cases) {
        BrushRecord brush;
        GrabFromMap(brush, *map, c.border, c.selection);
        EXPECT_EQ(std::vector<MapCell>(brush.Cells().begin(), brush.Cells().end()), c.want) << c.what;
    }
}

TEST(BrushGrab, FromTheTileSetCarriesFlipsCollisionCodesAndDuplicateMarks)
{
    TileSetRecord tiles;
    tiles.TilesAcross = 4;
    tiles.TilesDown = 2;
    for (int p = 0; p < 8; ++p)
        tiles.Cells.push_back({p, 0});
    // Each marked cell differs in another way. Position 5 holds tile 1 as a duplicate, so a brush
    // built from positions instead of the stored cells would have tile 5 there.
    tiles.Cells[1].SetXFlip(true);
    tiles.Cells[2].SetCollisionCode(CollisionCode(0x15));
    tiles.Cells[5] = {1, MapCell::DuplicateBit | MapCell::YFlipBit};
    tiles.Cells[6].Attributes = 0xFF00007C;

    BrushRecord brush;
    // Columns 1 to 3 of both rows in a layout four tiles wide, so positions 1 to 3 and 5 to 7.
    GrabFromTileSet(brush, tiles, {1, 0, 3, 1});
    ASSERT_EQ(brush.Width, 3);
    ASSERT_EQ(brush.Height, 2);
    const std::vector<MapCell> want = {tiles.Cells[1], tiles.Cells[2], tiles.Cells[3],
                                       tiles.Cells[5], tiles.Cells[6], tiles.Cells[7]};
    EXPECT_EQ(std::vector<MapCell>(brush.Cells().begin(), brush.Cells().end()), want);
    EXPECT_EQ(brush.Cells()[1].CollisionCode().Raw(), 0x15);

    // Positions outside the layout never wrap onto the next row.
    GrabFromTileSet(brush, tiles, {3, 0, 4, 0});
    EXPECT_EQ(std::vector<MapCell>(brush.Cells().begin(), brush.Cells().end()),
              (std::vector<MapCell>{tiles.Cells[3], {}}));
    GrabFromTileSet(brush, tiles, {3, 1, 4, 2});
    EXPECT_EQ(std::vector<MapCell>(brush.Cells().begin(), brush.Cells().end()),
              (std::vector<MapCell>{tiles.Cells[7], {}, {}, {}}));
}

// --- Pasting -------------------------------------------------------------------

TEST(BrushPaste, RepeatsTheBrushByModuloAndTouchesOnlyCellsOfTheMap)
{
    struct Case {
        const char* what;
        int brushW, brushH;
        bool border;
        GridRect selection;
        std::optional<GridRect> changed;
    };
    // The last column is the changed rectangle in grid coordinates, cut to the map. On the 8 x 6
    // map with a border the map cells are grid columns 1 to 8 and rows 1 to 6, so 7,6 to 10,8 is
    // cut to 7,6 to 8,6.
    const Case cases[] = {
        {"2 x 2 into 5 x 3", 2, 2, false, {1, 1, 5, 3}, GridRect{1, 1, 5, 3}},
        {"1 x 1 fills 4 x 4", 1, 1, false, {0, 0, 3, 3}, GridRect{0, 0, 3, 3}},
        {"3 x 2 into 7 x 5", 3, 2, false, {0, 1, 6, 5}, GridRect{0, 1, 6, 5}},
        {"1 x 3 into 2 x 6", 1, 3, true, {2, 1, 3, 6}, GridRect{2, 1, 3, 6}},
        {"past the right and bottom edges", 2, 2, false, {6, 4, 9, 7}, GridRect{6, 4, 7, 5}},
        {"over the border", 2, 2, true, {0, 0, 2, 2}, GridRect{1, 1, 2, 2}},
        {"past the edges with the border", 3, 1, true, {7, 6, 10, 8}, GridRect{7, 6, 8, 6}},
        {"left of and above the map", 2, 2, false, {-1, -1, 0, 0}, GridRect{0, 0, 0, 0}},
        {"wholly outside", 2, 2, false, {8, 0, 9, 1}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new map for each case, so that a paste does not add to the one before.
        const auto map = NumberedMap(8, 6);
        const std::vector<MapCell> before = map->Cells;
        const BrushRecord brush = Numbered(c.brushW, c.brushH);
        EXPECT_EQ(PasteBrush(brush, *map, c.border, c.selection), c.changed);
        const int shift = c.border ? 1 : 0;
        for (int row = 0; row < 6; ++row)
            for (int col = 0; col < 8; ++col) {
                const int gc = col + shift, gr = row + shift;
                MapCell want = before[size_t(row * 8 + col)];
                if (c.selection.Contains(gc, gr)) {
                    // The repeat counts from the selection's corner even when that lies off the
                    // map. With a selection from -1,-1, map cell 0,0 is one column and one row in
                    // and gets brush cell 3, tile 4. Contains has been checked first, so the
                    // differences are not negative.
                    const int bc = (gc - c.selection.Left) % c.brushW, br = (gr - c.selection.Top) % c.brushH;
                    want = brush.Cells()[size_t(br * c.brushW + bc)];
                }
                EXPECT_EQ(map->Cells[size_t(row * 8 + col)], want) << "map cell " << col << "," << row;
            }
    }
}

TEST(BrushPaste, AFiveByThreeSelectionRepeatsBrushColumnZeroInColumnsZeroTwoAndFour)
{
    const auto map = NumberedMap(5, 3);
    const BrushRecord brush = Numbered(2, 2);
    PasteBrush(brush, *map, false, {0, 0, 4, 2});
    // Brush cells are tiles 1, 2 over 3, 4. The odd width and height cut the last repeat short, so
    // column 4 and row 2 start the brush again.
    const int want[3][5] = {{1, 2, 1, 2, 1}, {3, 4, 3, 4, 3}, {1, 2, 1, 2, 1}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(map->Cells[size_t(r * 5 + c)].TileIndex, want[r][c]) << c << "," << r;
    // Cell 14 is column 4, row 2, which takes brush cell 0 with attribute 0x80; before the paste
    // it held 0x5A00000E.
    EXPECT_EQ(map->Cells[14].Attributes, 0x80u) << "the whole attribute word is copied";
}

TEST(BrushPaste, AnEmptyBrushOrNoChangeReportsNothing)
{
    const auto map = NumberedMap(4, 4);
    const std::vector<MapCell> before = map->Cells;
    const BrushRecord empty;
    // An empty brush has width and height 0, so it has to be turned away before any modulo by its
    // size.
    EXPECT_EQ(PasteBrush(empty, *map, false, {0, 0, 3, 3}), std::nullopt);
    EXPECT_EQ(map->Cells, before);

    const BrushRecord brush = Numbered(1, 1);
    EXPECT_EQ(PasteBrush(brush, *map, false, {1, 1, 2, 1}), (GridRect{1, 1, 2, 1}));
    // The result tells whether cells changed, not whether the paste ran, so the same paste again
    // reports nothing.
    EXPECT_EQ(PasteBrush(brush, *map, false, {1, 1, 2, 1}), std::nullopt) << "the cells hold the brush already";
    // Only the cells that differ count.
    EXPECT_EQ(PasteBrush(brush, *map, false, {1, 0, 2, 1}), (GridRect{1, 0, 2, 0}));
}

TEST(BrushPaste, AMapWithoutCellsIsLeftAlone)
{
    // EnsureCells is left out on purpose: the map has a size but no cell array, and pasting must
    // not create one.
    std::unique_ptr<MapRecord> map = MakeMapRecord("M", 4, 4, nullptr);
    const BrushRecord brush = Numbered(2, 2);
    EXPECT_EQ(PasteBrush(brush, *map, false, {0, 0, 3, 3}), std::nullopt);
    EXPECT_TRUE(map->Cells.empty());
    // The grab still takes the size of the selection: the old four numbered cells give way to two
    // zero cells.
    BrushRecord grabbed = Numbered(2, 2);
    GrabFromMap(grabbed, *map, false, {0, 0, 1, 0});
    EXPECT_EQ(std::vector<MapCell>(grabbed.Cells().begin(), grabbed.Cells().end()), std::vector<MapCell>(2));
}

// --- The list ------------------------------------------------------------------

TEST(BrushList, NamedBrushesAreCopiesOfTheUserBrushInOrderOfAddition)
{
    BrushList list;
    EXPECT_EQ(list.UserBrush.Name, "User Brush");
    EXPECT_EQ(list.Current, nullptr);
    EXPECT_EQ(&list.GrabTarget(), &list.UserBrush);

    list.UserBrush = Numbered(2, 1);
    // The assignment above replaces the whole record, name included, so the name is set again.
    list.UserBrush.Name = "User Brush";
    BrushRecord& a = list.AppendNamed("A");
    EXPECT_EQ(list.Current, &a);
    EXPECT_EQ(&list.GrabTarget(), &list.UserBrush) << "a named brush is never grabbed into";
    // Changes the user brush after A was made; A must keep its width of 2, and only B gets the
    // single cell with tile 42.
    list.UserBrush.SetCells(1, 1, {{42, 0}});
    BrushRecord& b = list.AppendNamed("B");
    EXPECT_EQ(Names(list), "A;B;");
    EXPECT_EQ(a.Width, 2);
    EXPECT_EQ(b.IsSingle, 1);
    EXPECT_EQ(b.Cells()[0].TileIndex, 42);
    // The numbers match the combo box of the editor: -1 for none, 0 for the user brush, and the
    // named ones from 1 in list order.
    EXPECT_EQ(list.EntryOf(nullptr), -1);
    EXPECT_EQ(list.EntryOf(&list.UserBrush), 0);
    EXPECT_EQ(list.EntryOf(&a), 1);
    EXPECT_EQ(list.EntryOf(&b), 2);
}

TEST(BrushList, NamesAreRefusedWhenEmptyOrTakenAndComparedWithCase)
{
    BrushList list;
    list.AppendNamed("Stone");
    struct Case {
        const char* name;
        bool accepted;
    };
    // Names are compared exactly, with no trimming, so "Stone " with a blank at the end is a new
    // name. The user brush's own name is reserved in its exact spelling only.
    for (const Case c : {Case{"", false}, {"User Brush", false}, {"Stone", false}, {"stone", true},
                         {"User brush", true}, {"Stone ", true}, {"Grass", true}})
        EXPECT_EQ(list.AcceptsName(c.name), c.accepted) << "'" << c.name << "'";
}

TEST(BrushList, TwoBrushesOfOneNameAreFoundAsTheFirst)
{
    BrushList list;
    // AppendNamed does not check for a taken name, so two brushes can share one; AcceptsName is
    // the separate test for that.
    BrushRecord& first = list.AppendNamed("Twin");
    list.AppendNamed("Twin");
    EXPECT_EQ(list.FindNamed("Twin"), &first);
    EXPECT_EQ(list.FindNamed("twin"), nullptr);
}

TEST(BrushList, RemovingANamedBrushMakesTheUserBrushCurrent)
{
    struct Case {
        const char* removed;
        const char* left;
    };
    // Covers the first, a middle and the last brush, since each is unlinked at a different place
    // in the list.
    for (const Case c : {Case{"A", "B;C;"}, {"B", "A;C;"}, {"C", "A;B;"}}) {
        BrushList list;
        for (const char* name : {"A", "B", "C"})
            list.AppendNamed(name);
        list.Current = list.FindNamed(c.removed);
        EXPECT_TRUE(list.RemoveCurrent());
        EXPECT_EQ(Names(list), c.left);
        EXPECT_EQ(list.Current, &list.UserBrush);
    }

    BrushList list;
    list.AppendNamed("A");
    // Neither the user brush nor a null Current can be removed; the call returns false and the
    // list stays whole.
    list.Current = &list.UserBrush;
    EXPECT_FALSE(list.RemoveCurrent());
    list.Current = nullptr;
    EXPECT_FALSE(list.RemoveCurrent());
    EXPECT_EQ(Names(list), "A;");
}

TEST(BrushList, ResetOfFiveLeavesNoneAndAnEmptyUserBrush)
{
    BrushList list;
    list.UserBrush = Numbered(3, 3);
    for (const char* name : {"A", "B", "C", "D", "E"})
        list.AppendNamed(name);
    // Shows that Reset restores the name as well as emptying the cells.
    list.UserBrush.Name = "Renamed";
    list.Reset();
    EXPECT_EQ(list.Brushes, nullptr);
    EXPECT_TRUE(list.Named().empty());
    EXPECT_EQ(list.Current, nullptr);
    EXPECT_EQ(list.UserBrush.Name, "User Brush");
    EXPECT_TRUE(list.UserBrush.IsEmpty());
    EXPECT_EQ(list.UserBrush.Width, 0);
    EXPECT_EQ(list.UserBrush.IsSingle, 0);
    EXPECT_TRUE(list.UserBrush.Owned.empty());
}

TEST(BrushList, ATakenNamedBrushGoesBackWhereItStood)
{
    BrushList list;
    list.UserBrush.SetCells(1, 1, {{4, 0}});
    for (const char* name : {"a", "b", "c"})
        list.AppendNamed(name);
    BrushRecord* b = list.FindNamed("b");
    // Positions count the named brushes alone, from 0, unlike EntryOf, which gives the user brush
    // 0 and would return 2 for this one.
    EXPECT_EQ(list.PositionOf(b), 1u);
    list.Current = b;
    // Ownership passes to the caller while the record stays at its address, so b remains valid as
    // long as taken lives.
    std::unique_ptr<BrushRecord> taken = list.TakeCurrent();
    ASSERT_EQ(taken.get(), b);
    EXPECT_EQ(list.Current, &list.UserBrush);
    EXPECT_EQ(list.Named().size(), 2u);
    // The same record goes back in at position 1, between a and c, and becomes current again; it
    // is not copied.
    EXPECT_EQ(&list.InsertNamed(1, std::move(taken)), b);
    EXPECT_EQ(list.Current, b);
    std::string names;
    for (const BrushRecord* r : list.Named())
        names += r->Name;
    EXPECT_EQ(names, "abc");
    list.Current = &list.UserBrush;
    EXPECT_EQ(list.TakeCurrent(), nullptr) << "the user brush is never taken";
}
