// The collision commands driven as a user drives them: the code composed
// with the Collision tab's buttons, blocks selected on the map and tiles in
// the strip, the two pop-up menus, the View menu item and the check box.

#include "editor/Brush.h"
#include "editor/Collision.h"
#include "editor/Map.h"
#include "editor/Tile.h"
#include "support/EditorFixture.h"
#include "support/Records.h"
#include "widgets/DrawGrid.h"
#include "widgets/PageControl.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <vector>

namespace {

// Fixture that goes through the real widgets: codes come from mouse clicks on the tab's buttons
// and commands from the pop-up menus, so the wiring between them is tested along with the
// commands.
class CollisionCommands : public EditorTest {
protected:
    /// Composes the current code with the Collision tab's buttons.
    void PressButtons(std::initializer_list<QRadioButton*> buttons)
    {
        // The Collision page has to be in front, with its pending events handled, before the
        // clicks, so that the buttons are on screen where the mouse events land.
        form->PageControl1->SetActivePage(form->TabSheetCollision);
        QApplication::processEvents();
        for (QRadioButton* button : buttons)
            QTest::mouseClick(button, Qt::LeftButton);
    }

    /// A right click on the strip, picking item from PopupTiles.
    void PickFromStripPopup(int col, int row, QAction* item)
    {
        // The answer must be in place before the click that opens the menu. It also checks that
        // the strip opens its own menu and not another one.
        ui.AnswerPopup([this, item](QMenu& menu) {
            EXPECT_EQ(&menu, form->PopupTiles);
            item->trigger();
        });
        // A drag that starts and ends on the same tile is a plain click.
        DragOnStrip(col, row, col, row, Qt::RightButton);
    }

    // Copies the brush's cells into a vector, so that a whole brush can be compared with a list of
    // expected cells in one step.
    static std::vector<MapCell> CellsOf(const BrushRecord& brush)
    {
        return {brush.Cells().begin(), brush.Cells().end()};
    }
};

} // namespace

TEST_F(CollisionCommands, SetCollisionWritesTheCodeIntoTheMapSelectionAndUndoRestoresIt)
{
    StripTiles();
    MapRecord& map = NumberedMap(8, 6);
    // The 3 x 2 block at map cells (1, 1)-(3, 2) carries both flips, the
    // duplicate mark and an old code.
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 3; ++c)
            At(c, r).Attributes = MapCell::XFlipBit | MapCell::YFlipBit | MapCell::DuplicateBit | 0x05 << 2;
    // Left 3, right 1 pressed again (off), up: 0x13.
    PressButtons({form->RadioButtonL3, form->RadioButtonR1, form->RadioButtonU});
    // The buttons act on the code they find, so a wrong start code is caught here and not as a
    // puzzling difference in the map below.
    ASSERT_EQ(form->Coll->CurrentCode.Raw(), 0x13);
    // The grid's coordinates run one ahead of the map's: (2, 2)-(4, 3) here are map cells (1,
    // 1)-(3, 2).
    SelectBlock(2, 2, 4, 3);
    const std::vector<MapCell> before = map.Cells;

    PickFromMapPopup(3, 2, form->PUSetCollision);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 8; ++c) {
            // Cells lie row by row, eight to a row, so map cell (3, 2) is number 2 * 8 + 3 = 19.
            const MapCell was = before[size_t(r * 8 + c)];
            MapCell want = was;
            if (c >= 1 && c <= 3 && r >= 1 && r <= 2)
                want.SetCollisionCode(CollisionCode(0x13));
            EXPECT_EQ(At(c, r), want) << c << "," << r;
        }
    // Spelled out from the bits, without SetCollisionCode, so that a fault in the setter could not
    // hide by being in the expected value too. The old code 0x05 must be gone completely, not
    // merged with the new one.
    EXPECT_EQ(At(1, 1).Attributes, MapCell::XFlipBit | MapCell::YFlipBit | MapCell::DuplicateBit | 0x13 << 2);
    // The undo copy holds the map as it was just before the command; the Z key then brings exactly
    // that back.
    EXPECT_EQ(map.UndoCells, before);

    Key(Qt::Key_Z);
    EXPECT_EQ(map.Cells, before);
}

TEST_F(CollisionCommands, ClrCollisionKeepsTilesAndFlipsAndCanBeUndone)
{
    StripTiles();
    MapRecord& map = NumberedMap(8, 6);
    // Each cell starts with a full code, a flip and some bits above the low byte, so a clear that
    // reaches too far shows up in one of them.
    for (MapCell& cell : map.Cells)
        cell.Attributes = MapCell::XFlipBit | 0x1F << 2 | 0x00AB0000u;
    // In map cells this is (0, 0)-(1, 2), which is why the cleared test below asks for c <= 1 and
    // r <= 2.
    SelectBlock(1, 1, 2, 3);
    const std::vector<MapCell> before = map.Cells;
    PickFromMapPopup(1, 1, form->PUClrCollision);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 8; ++c) {
            const bool cleared = c <= 1 && r <= 2;
            // The numbered map counts up from 100, so cell (1, 2) must still hold 100 + 2 * 8 + 1
            // = 117.
            EXPECT_EQ(At(c, r).TileIndex, 100 + r * 8 + c);
            EXPECT_EQ(At(c, r).Attributes, MapCell::XFlipBit | 0x00AB0000u | (cleared ? 0 : 0x1F << 2))
                << c << "," << r;
        }
    // Undo is reached through the menu item here, and through the Z key in the test before.
    form->PUUndo->trigger();
    EXPECT_EQ(map.Cells, before);
}

TEST_F(CollisionCommands, SetOnTwoStripTilesChangesThemNotTheMapAndLeavesThemAsTheBrush)
{
    // The tile commands must work the same whether or not a map exists, and must leave an existing
    // map alone.
    for (bool withMap : {true, false}) {
        SCOPED_TRACE(withMap ? "with a map" : "without a map");
        TileSetRecord& tiles = StripTiles();
        // One of the two chosen tiles carries a flip and the duplicate mark, to show that writing
        // a code keeps both.
        tiles.Cells[2].SetXFlip(true);
        tiles.Cells[2].SetDuplicate(true);
        const MapRecord* map = withMap ? &NumberedMap(6, 4) : nullptr;
        const std::vector<MapCell> mapBefore = map ? map->Cells : std::vector<MapCell>{};
        PressButtons({form->RadioButtonR3});  // left 1, right 3: 0x0D
        ASSERT_EQ(form->Coll->CurrentCode.Raw(), 0x0D);
        DragOnStrip(1, 0, 2, 0);
        const std::vector<MapCell> tilesBefore = tiles.Cells;

        PickFromStripPopup(1, 0, form->PUTSetCollision);
        for (size_t i = 0; i < tiles.Cells.size(); ++i) {
            MapCell want = tilesBefore[i];
            if (i == 1 || i == 2)
                want.SetCollisionCode(CollisionCode(0x0D));
            EXPECT_EQ(tiles.Cells[i], want) << i;
        }
        if (map) {
            EXPECT_EQ(map->Cells, mapBefore);
        }
        const BrushRecord* brush = form->Brushes->Current;
        // The two tiles become the user brush, two wide and one high, holding their cells with the
        // new code already in them.
        ASSERT_EQ(brush, &form->Brushes->UserBrush);
        EXPECT_EQ(brush->Width, 2);
        EXPECT_EQ(brush->Height, 1);
        EXPECT_EQ(CellsOf(*brush), (std::vector<MapCell>{tiles.Cells[1], tiles.Cells[2]}));

        PickFromStripPopup(2, 0, form->PUTClrCollision);
        // The tiles had no code to begin with, so clearing brings back their earlier state
        // exactly. The brush has to follow: it must hold the cleared cells, not those from the set
        // before.
        EXPECT_EQ(tiles.Cells, tilesBefore);
        EXPECT_EQ(CellsOf(*brush), (std::vector<MapCell>{tiles.Cells[1], tiles.Cells[2]}));

        // Start again with nothing.
        form->Maps->DeleteAllMaps();
        form->Tiles->DeleteAllTileSets();
        form->Brushes->Clear();
        // The code outlives the deleted map and tiles, so the right level goes back from 3 to 1 by
        // hand. Left at 3, the next round's press on R3 would switch the column off and give 0x01
        // in place of 0x0D.
        PressButtons({form->RadioButtonR1});
    }
}

TEST_F(CollisionCommands, WithoutAMapOrATileSetTheCommandsDoNothing)
{
    // Triggering the actions directly gets past the menus, so the commands themselves have to cope
    // with having nothing to work on.
    for (QAction* command : {form->PUSetCollision, form->PUClrCollision, form->PUTSetCollision, form->PUTClrCollision})
        command->trigger();
    EXPECT_EQ(form->Brushes->Current, nullptr);

    // A map but no tile set: the tile commands leave the brush alone.
    MapRecord& map = NumberedMap(4, 4);
    form->PUTSetCollision->trigger();
    form->PUTClrCollision->trigger();
    EXPECT_EQ(form->Brushes->Current, nullptr);
    EXPECT_EQ(map.Cells[0], (MapCell{100, 0}));
    // An exception raised by a command would be collected here, so an empty list means that each
    // one returned quietly.
    EXPECT_TRUE(ui.exceptions.empty());
}

TEST_F(CollisionCommands, TheCheckBoxAndTheMenuItemSwitchTheOverlayTogether)
{
    StripTiles();
    MapRecord& map = NumberedMap(6, 4);
    for (MapCell& cell : map.Cells)
        cell = {1, 0x05 << 2};
    DragOnStrip(0, 0, 1, 0);
    ASSERT_TRUE(form->MenuViewCollision->isChecked());
    ASSERT_TRUE(form->CheckBoxViewCollision->isChecked());
    // The reference picture, taken while the overlay is on. Every cell has the whole-cell code, so
    // hiding the shapes is bound to change it.
    const QImage shown = form->DrawGrid1->viewport()->grab().toImage();

    struct Step {
        const char* how;
        bool collisionTab;  ///< where the user is: the check box is on it
        bool visible;
    };
    // The two controls take turns in both directions, so each has to notice a state that the other
    // one set.
    const Step steps[] = {
        {"the check box", true, false}, {"the menu item", true, true},  {"the menu item", false, false},
        {"the menu item", false, true}, {"the check box", true, false}, {"the check box", true, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.how) + (step.visible ? " on" : " off"));
        form->PageControl1->SetActivePage(step.collisionTab ? form->TabSheetCollision : form->TabSheetBrushes);
        // Paint events left over from the page change must be done before counting starts, or they
        // would pass for repaints caused by the switch.
        SettlePainting();
        PaintedRegion mapGrid(form->DrawGrid1->viewport()), strip(form->DrawGrid2->viewport()),
            brushView(form->DrawGrid3->viewport());
        if (std::string(step.how) == "the check box")
            QTest::mouseClick(form->CheckBoxViewCollision, Qt::LeftButton);
        else
            form->MenuViewCollision->trigger();
        // Run twice the switch would leave both as they were.
        EXPECT_EQ(form->MenuViewCollision->isChecked(), step.visible);
        EXPECT_EQ(form->CheckBoxViewCollision->isChecked(), step.visible);
        SettlePainting();
        // At least one, not exactly one: how many paint events a repaint is split into does not
        // matter here.
        EXPECT_GE(mapGrid.events, 1);
        EXPECT_GE(strip.events, 1);
        // The brush view is on the other tab while the check box is used.
        if (!step.collisionTab) {
            EXPECT_GE(brushView.events, 1);
        }
        const QImage now = form->DrawGrid1->viewport()->grab().toImage();
        // Works both ways: the picture must match the reference with the overlay on and differ
        // from it with the overlay off.
        EXPECT_EQ(now == shown, step.visible) << "the map grid shows the shapes only with the overlay on";
    }
}
