// Painting and block editing on the map grid, driven as a user drives them:
// tiles picked in the strip, real mouse moves, presses and keys on the map
// grid, the Edit and Map menus, the tool bar and the map's pop-up menu.

#include "editor/Brush.h"
#include "editor/Map.h"
#include "editor/Project.h"
#include "support/EditorFixture.h"
#include "support/Records.h"
#include "platform/QtRect.h"
#include "support/ToolRun.h"
#include "widgets/DrawGrid.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

namespace {

/// The map of 12 x 10 cells with the border on: grid cell (c, r) shows map
/// cell (c - 1, r - 1). A 2 x 2 brush of strip tiles 0, 1, 4, 5.
class MapEditing : public EditorTest {
protected:
    static constexpr int Width = 12, Height = 10;

    void SetUp() override
    {
        EditorTest::SetUp();
        StripTiles();
        map = &NumberedMap(Width, Height);
        ASSERT_TRUE(form->MenuViewMapBorder->isChecked());
    }

    void PickBrush() { DragOnStrip(0, 0, 1, 1); }
    const BrushRecord& Brush() { return *form->Brushes->Current; }
    GridRect Selection() const { return form->DrawGrid1->Selection(); }

    /// cells with brush stamped once at grid cell (left, top): only the
    /// positions that fall on map cells take a brush cell.
    std::vector<MapCell> Stamped(std::vector<MapCell> cells, int left, int top)
    {
        const BrushRecord& brush = Brush();
        for (int r = 0; r < brush.Height; ++r)
            for (int c = 0; c < brush.Width; ++c) {
                const int mapCol = left + c - 1, mapRow = top + r - 1;
                if (mapCol >= 0 && mapCol < Width && mapRow >= 0 && mapRow < Height)
                    cells[size_t(mapRow * Width + mapCol)] = brush.Cells()[size_t(r * brush.Width + c)];
            }
        return cells;
    }

    /// The viewport pixels of the grid cells of rect.
    QRegion CellsRegion(const GridRect& rect) const
    {
        QRegion region;
        for (int r = rect.Top; r <= rect.Bottom; ++r)
            for (int c = rect.Left; c <= rect.Right; ++c)
                region += ToQRect(form->DrawGrid1->CellRect(c, r));
        return region;
    }

    MapRecord* map = nullptr;
};

} // namespace

// --- Painting --------------------------------------------------------------------

TEST_F(MapEditing, HoverShowsTheFootprintAPressPaintsADragPaintsAtEveryMoveAndZUndoesTheStroke)
{
    PickBrush();
    const std::vector<MapCell> before = map->Cells;
    Hover(5, 5);
    EXPECT_EQ(Selection(), (GridRect{5, 5, 6, 6}));
    EXPECT_EQ(form->BrushExtentX, 1);
    EXPECT_EQ(form->BrushExtentY, 1);
    EXPECT_EQ(map->Cells, before) << "hovering paints nothing";

    Press(5, 5);
    EXPECT_TRUE(form->Painting);
    EXPECT_EQ(map->UndoCells, before);
    std::vector<MapCell> want = Stamped(before, 5, 5);
    EXPECT_EQ(map->Cells, want);
    for (int col = 6; col <= 9; ++col) {
        SCOPED_TRACE(col);
        MoveTo(col, 5);
        want = Stamped(want, col, 5);
        EXPECT_EQ(map->Cells, want);
        EXPECT_EQ(Selection(), (GridRect{col, 5, col + 1, 6}));
        EXPECT_EQ(map->UndoCells, before) << "one copy for the whole drag";
    }
    Release(9, 5);
    EXPECT_FALSE(form->Painting);
    Hover(3, 8);
    EXPECT_EQ(map->Cells, want) << "no painting after the release";

    Key(Qt::Key_Z);
    EXPECT_EQ(map->Cells, before);
    Key(Qt::Key_Z);
    EXPECT_EQ(map->Cells, want);
}

TEST_F(MapEditing, ABrushPastTheRightOrBottomEdgePaintsOnlyMapCells)
{
    PickBrush();
    struct Case {
        int col, row;
    };
    // The last column, the last row and the corner, in grid coordinates.
    for (const Case c : {Case{Width, 3}, Case{4, Height}, Case{Width, Height}}) {
        SCOPED_TRACE(std::to_string(c.col) + "," + std::to_string(c.row));
        const std::vector<MapCell> before = map->Cells;
        Hover(c.col, c.row);
        EXPECT_EQ(Selection(), (GridRect{c.col, c.row, c.col + 1, c.row + 1}));
        Press(c.col, c.row);
        Release(c.col, c.row);
        EXPECT_EQ(map->Cells, Stamped(before, c.col, c.row));
    }
    EXPECT_EQ(At(0, 3).TileIndex, 100 + 3 * Width) << "nothing wraps onto the next row";
}

TEST_F(MapEditing, OverTheBorderTheFootprintHangsOffTheMapAndOffTheCellsItStays)
{
    PickBrush();
    Hover(5, 5);
    const QPoint pastTheLastColumn(form->DrawGrid1->CellRect(Width, 3).right + 12, Centre(*form->DrawGrid1, 1, 3).y());
    QTest::mouseMove(form->DrawGrid1->viewport(), pastTheLastColumn);
    EXPECT_EQ(Selection(), (GridRect{5, 5, 6, 6})) << "off the cells the footprint stays";

    // A press on the border leaves the grid's selection alone: the brush
    // lands where the footprint hangs over the border column.
    const std::vector<MapCell> before = map->Cells;
    Hover(0, 4);
    EXPECT_EQ(Selection(), (GridRect{0, 4, 1, 5}));
    Press(0, 4);
    Release(0, 4);
    EXPECT_EQ(map->Cells, Stamped(before, 0, 4));
    EXPECT_EQ(At(0, 3), Brush().Cells()[1]);
    EXPECT_EQ(At(0, 4), Brush().Cells()[3]);
}

TEST_F(MapEditing, WithoutABrushThePreviewLeavesTheSelectionAndAPressOnlyTakesTheCopy)
{
    form->DrawGrid1->SetSelection({2, 2, 2, 2});
    map->UndoCells.assign(map->UndoCells.size(), MapCell{7, 7});
    const std::vector<MapCell> before = map->Cells;
    Hover(5, 5);
    EXPECT_EQ(Selection(), (GridRect{2, 2, 2, 2}));
    Press(5, 5);
    Release(5, 5);
    EXPECT_EQ(map->Cells, before);
    EXPECT_EQ(map->UndoCells, before) << "the press still takes its copy";
}

// --- Block select ----------------------------------------------------------------

TEST_F(MapEditing, ABlockSelectDragSelectsAndPaintsNothing)
{
    PickBrush();
    Hover(5, 5);
    const std::vector<MapCell> before = map->Cells, undo = map->UndoCells;
    QTest::keyClick(form.get(), Qt::Key_F1);
    EXPECT_TRUE(form->MenuEditMapBlock->isChecked());
    EXPECT_TRUE(form->ButtonBrushSelOn->isChecked());
    EXPECT_EQ(form->DrawGrid1->viewport()->cursor().shape(), Qt::DragMoveCursor);

    Press(2, 3);
    MoveTo(6, 4);
    Release(6, 4);
    EXPECT_EQ(Selection(), (GridRect{2, 3, 6, 4}));
    EXPECT_FALSE(form->Painting);
    Hover(9, 8);
    EXPECT_EQ(Selection(), (GridRect{2, 3, 6, 4})) << "no preview in block-select mode";
    EXPECT_EQ(map->Cells, before);
    EXPECT_EQ(map->UndoCells, undo);

    form->ButtonBrushSelOn->trigger();
    EXPECT_FALSE(form->MenuEditMapBlock->isChecked());
    EXPECT_FALSE(form->ButtonBrushSelOn->isChecked());
    EXPECT_EQ(form->DrawGrid1->viewport()->cursor().shape(), Qt::PointingHandCursor);
    form->MenuEditMapBlock->trigger();
    EXPECT_TRUE(form->ButtonBrushSelOn->isChecked());
    EXPECT_EQ(form->DrawGrid1->viewport()->cursor().shape(), Qt::DragMoveCursor);
}

TEST_F(MapEditing, ARightPressNeverPaintsNorMovesTheSelectionAndOpensTheMapPopup)
{
    PickBrush();
    Hover(5, 5);
    const std::vector<MapCell> before = map->Cells, undo = map->UndoCells;
    ui.AnswerPopup([this](QMenu& menu) { EXPECT_EQ(&menu, form->PUMap); });
    Press(8, 7, Qt::RightButton);
    EXPECT_EQ(ui.popups, 0) << "the pop-up opens on release";
    Release(8, 7, Qt::RightButton);
    EXPECT_EQ(ui.popups, 1);
    EXPECT_EQ(Selection(), (GridRect{5, 5, 6, 6}));
    EXPECT_EQ(map->Cells, before);
    EXPECT_EQ(map->UndoCells, undo);
    EXPECT_FALSE(form->Painting);
}

// --- Flips -----------------------------------------------------------------------

namespace {

/// One way a user asks for a flip.
struct Route {
    const char* how;
    std::function<void()> pick;
};

} // namespace

TEST_F(MapEditing, TheYFlipTurnsTheBlockUpsideDownWhicheverWayItIsAskedFor)
{
    // Map column 2, rows 1 to 3 (grid column 3, rows 2 to 4): tiles 1, 2, 3.
    for (int r = 0; r < 3; ++r)
        At(2, 1 + r) = {1 + r, 0};
    At(2, 1).SetCollisionCode(CollisionCode(0x0D));  // left 1, right 3, up clear
    const std::vector<MapCell> before = map->Cells;
    SelectBlock(3, 2, 3, 4);
    const Route routes[] = {
        {"Block HFlip", [this] { form->MenuEditBlockHFlip->trigger(); }},
        {"Ctrl+F11", [this] { Key(Qt::Key_F11, Qt::ControlModifier); }},
        {"the Y key", [this] { Key(Qt::Key_Y); }},
        {"Y Flip Selection", [this] { PickFromMapPopup(3, 3, form->PUYFlip); }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.how);
        route.pick();
        EXPECT_EQ(At(2, 1).TileIndex, 3);
        EXPECT_EQ(At(2, 2).TileIndex, 2);
        EXPECT_EQ(At(2, 3).TileIndex, 1);
        for (int r = 1; r <= 3; ++r)
            EXPECT_TRUE(At(2, r).YFlip()) << r;
        EXPECT_EQ(At(2, 3).LeftLevel(), 3);
        EXPECT_EQ(At(2, 3).RightLevel(), 1);
        EXPECT_TRUE(At(2, 3).UpFlag());
        EXPECT_EQ(At(2, 0), before[size_t(2)]) << "the row above stays";
        EXPECT_EQ(At(2, 4), before[size_t(4 * Width + 2)]) << "the row below stays";
        route.pick();
        EXPECT_EQ(map->Cells, before) << "twice gives back the block";
    }
    EXPECT_EQ(form->Project->History.Count(), 8u) << "every flip is a step";
    EXPECT_EQ(form->Project->History.UndoCaption(), "Block HFlip");
}

TEST_F(MapEditing, TheXFlipMirrorsTheBlockWhicheverWayItIsAskedFor)
{
    // Map row 4, columns 1 to 3 (grid row 5, columns 2 to 4): tiles 1, 2, 3.
    for (int c = 0; c < 3; ++c)
        At(1 + c, 4) = {1 + c, 0};
    At(1, 4).SetCollisionCode(CollisionCode(0x09));  // left 1, right 2, up clear
    const std::vector<MapCell> before = map->Cells;
    SelectBlock(2, 5, 4, 5);
    const Route routes[] = {
        {"Block VFlip", [this] { form->MenuEditBlockVFlip->trigger(); }},
        {"Ctrl+F12", [this] { Key(Qt::Key_F12, Qt::ControlModifier); }},
        {"the X key", [this] { Key(Qt::Key_X); }},
        {"X Flip Selection", [this] { PickFromMapPopup(3, 5, form->PUXFlip); }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.how);
        route.pick();
        EXPECT_EQ(At(1, 4).TileIndex, 3);
        EXPECT_EQ(At(2, 4).TileIndex, 2);
        EXPECT_EQ(At(3, 4).TileIndex, 1);
        for (int c = 1; c <= 3; ++c)
            EXPECT_TRUE(At(c, 4).XFlip()) << c;
        EXPECT_EQ(At(3, 4).LeftLevel(), 2);
        EXPECT_EQ(At(3, 4).RightLevel(), 1);
        EXPECT_FALSE(At(3, 4).UpFlag());
        EXPECT_EQ(At(0, 4), before[size_t(4 * Width)]);
        EXPECT_EQ(At(4, 4), before[size_t(4 * Width + 4)]);
        route.pick();
        EXPECT_EQ(map->Cells, before);
    }
}

TEST_F(MapEditing, XOnOneCellTogglesOnlyItsXFlipAndSwapsItsLevels)
{
    At(6, 6).SetCollisionCode(CollisionCode(0x1D));  // left 1, right 3, up
    std::vector<MapCell> want = map->Cells;
    SelectBlock(7, 7, 7, 7);
    ASSERT_EQ(Selection(), (GridRect{7, 7, 7, 7}));
    Key(Qt::Key_X);
    MapCell& turned = want[size_t(6 * Width + 6)];
    turned.SetXFlip(true);
    turned.SetCollisionCode(CollisionCode(0x17));  // left 3, right 1, up
    EXPECT_EQ(map->Cells, want);
}

// A cell without a collision shape keeps its code through both flips, so
// the map export writes the same collision bytes: a game that tests them for
// non-zero must not find walls the overlay never showed.
TEST_F(MapEditing, FlipsGiveNoShapeToCellsWithoutOneAndTheExportAgrees)
{
    At(1, 1).SetCollisionCode(CollisionCode(0x10));  // the up flag alone
    At(2, 1).SetCollisionCode(CollisionCode(0x0D));  // left 1, right 3
    SelectBlock(2, 2, 4, 4);  // map columns 1 to 3, rows 1 to 3
    form->MenuEditBlockHFlip->trigger();
    Key(Qt::Key_X);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) {
            const bool shaped = c == 2 && r == 3;
            const uint8_t want = shaped ? 0x1D : c == 3 && r == 3 ? 0x10 : 0x00;
            EXPECT_EQ(At(c, r).CollisionCode().Raw(), want) << c << "," << r;
        }

    ui.AnswerFile(cwd.File("flipped.c"));
    ui.AnswerMessage(MsgResult::Ok);
    form->MenuExportMap->trigger();
    const std::string source = ReadText(cwd.File("flipped.c"));
    const size_t start = source.find("g_pubMapCollision_");
    ASSERT_NE(start, std::string::npos);
    // Row 3 of the map: columns 0 to 3 give 0x00, 0x00, left 1 right 3 up
    // (0x0f), the up flag alone (0x01); every other cell 0x00.
    const size_t row3 = source.find("0x00,0x00,0x0f,0x01,", start);
    EXPECT_NE(row3, std::string::npos);
    EXPECT_EQ(source.find("0x01,", start), row3 + 15) << "no other cell has a byte";
}

TEST_F(MapEditing, AMenuShortCutTakesItsCombinationBeforeTheGrid)
{
    for (int c = 0; c < 3; ++c)
        At(1 + c, 1) = {1 + c, 0};
    const std::vector<MapCell> before = map->Cells;
    SelectBlock(2, 2, 4, 2);
    Key(Qt::Key_X, Qt::ControlModifier);  // Cut: no action
    EXPECT_EQ(map->Cells, before);
    Key(Qt::Key_X, Qt::ShiftModifier);
    EXPECT_EQ(At(1, 1).TileIndex, 3);
    Key(Qt::Key_X, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(map->Cells, before);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(At(1, 1).YFlip());
    Key(Qt::Key_Y);

    // Ctrl+Z is the Edit menu's Undo: the stroke is undone once, not twice.
    SetBlockSelect(false);
    PickBrush();
    const std::vector<MapCell> unpainted = map->Cells;
    Hover(6, 6);
    Press(6, 6);
    Release(6, 6);
    ASSERT_NE(map->Cells, unpainted);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(map->Cells, unpainted);

    // The arrows keep moving the current cell.
    form->DrawGrid1->SetCurrent(4, 4);
    Key(Qt::Key_Right);
    Key(Qt::Key_Down);
    EXPECT_EQ(Selection(), (GridRect{5, 5, 5, 5}));
}

// --- Clear Map and undo ----------------------------------------------------------

TEST_F(MapEditing, ClearMapIsAStepThatZAndTheUndoButtonsSwap)
{
    At(0, 0).Attributes = 0xFFFFFFFFu;
    PickBrush();
    Hover(5, 5);
    Press(5, 5);
    Release(5, 5);
    SelectBlock(2, 2, 4, 4);
    form->MenuEditBlockHFlip->trigger();
    const std::vector<MapCell> flipped = map->Cells;

    form->MenuMapClearMap->trigger();
    EXPECT_TRUE(ui.boxes.empty()) << "no question";
    EXPECT_EQ(At(0, 0), (MapCell{0, 0xFFFFFF00u}));
    for (size_t i = 1; i < map->Cells.size(); ++i)
        EXPECT_EQ(map->Cells[i], MapCell{}) << i;
    const std::vector<MapCell> cleared = map->Cells;

    Key(Qt::Key_Z);
    EXPECT_EQ(map->Cells, flipped) << "the flip stays: only Clear Map is taken back";
    form->ButtonUndo->trigger();
    EXPECT_EQ(map->Cells, cleared);
    form->PUUndo->trigger();
    EXPECT_EQ(map->Cells, flipped);
}

TEST_F(MapEditing, WithoutAMapTheEditsDoNothing)
{
    form->Maps->DeleteAllMaps();
    ASSERT_EQ(form->Maps->Current, nullptr);
    for (QAction* command : {form->MenuEditBlockHFlip, form->MenuEditBlockVFlip, form->MenuMapClearMap,
                             form->MenuEditUndo, form->PUXFlip, form->PUYFlip, form->ButtonUndo})
        command->trigger();
    EXPECT_TRUE(ui.exceptions.empty());
}

// --- The footprint when the mouse leaves ----------------------------------------

// The footprint shows where a press would paint; once the mouse has left the
// map it goes, and it comes back where the mouse enters again. A block
// selected in block-select mode stays when the mouse leaves.
TEST_F(MapEditing, TheFootprintGoesWhenTheMouseLeavesTheMap)
{
    PickBrush();
    // The four cells under the footprint, as the map shows them.
    const QRect footprint = CellsRegion({5, 5, 6, 6}).boundingRect();
    const auto shown = [this, footprint] {
        const QWidget* view = form->DrawGrid1->viewport();
        return RenderGrid(*form->DrawGrid1, view->width(), view->height()).copy(footprint);
    };
    const QImage plain = shown();
    Hover(5, 5);
    ASSERT_EQ(Selection(), (GridRect{5, 5, 6, 6}));
    ASSERT_NE(shown(), plain) << "the marquee shows";

    QTest::mouseMove(form->DrawGrid2->viewport(), Centre(*form->DrawGrid2, 1, 1));
    QApplication::processEvents();
    for (int r = 0; r < form->DrawGrid1->RowCount(); ++r)
        for (int c = 0; c < form->DrawGrid1->ColCount(); ++c)
            ASSERT_FALSE(Selection().Contains(c, r)) << c << "," << r;
    EXPECT_EQ(shown(), plain) << "no marquee is left on the map";
    const std::vector<MapCell> before = map->Cells;
    form->MenuEditPaste->trigger();
    EXPECT_EQ(map->Cells, before) << "Paste lands nowhere the user does not see";

    Hover(3, 2);
    EXPECT_EQ(Selection(), (GridRect{3, 2, 4, 3}));

    // The map's pop-up menu opening under the mouse takes the mouse from the
    // grid but leaves it over it: the footprint stays, for Set Collision.
    form->PUMap->popup(QCursor::pos());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->PUMap));
    QApplication::processEvents();
    EXPECT_EQ(Selection(), (GridRect{3, 2, 4, 3}));
    form->PUMap->close();
    QApplication::processEvents();
    EXPECT_EQ(Selection(), (GridRect{3, 2, 4, 3}));

    SelectBlock(2, 2, 4, 4);
    QTest::mouseMove(form->DrawGrid2->viewport(), Centre(*form->DrawGrid2, 1, 1));
    QApplication::processEvents();
    EXPECT_EQ(Selection(), (GridRect{2, 2, 4, 4}));
}

// --- What a move repaints --------------------------------------------------------

TEST_F(MapEditing, HoverAndDragRepaintOnlyTheOldAndTheNewFootprint)
{
    PickBrush();
    Hover(5, 5);
    SettlePainting();
    QWidget* view = form->DrawGrid1->viewport();
    {
        PaintedRegion painted(view);
        Hover(6, 5);
        SettlePainting();
        EXPECT_EQ(painted.region, CellsRegion({5, 5, 7, 6}));
    }
    {
        PaintedRegion painted(view);
        QTest::mouseMove(view, Centre(*form->DrawGrid1, 6, 5) + QPoint(3, 2));
        SettlePainting();
        EXPECT_EQ(painted.events, 0) << "a move within the cell repaints nothing";
    }
    {
        PaintedRegion painted(view);
        Hover(2, 9);
        SettlePainting();
        EXPECT_EQ(painted.region, CellsRegion({6, 5, 7, 6}) + CellsRegion({2, 9, 3, 10})) << "a jump: not the span";
    }
    Hover(6, 5);
    Press(6, 5);
    SettlePainting();
    {
        PaintedRegion painted(view);
        MoveTo(7, 5);
        SettlePainting();
        EXPECT_EQ(painted.region, CellsRegion({6, 5, 8, 6}));
    }
    Release(7, 5);
}
