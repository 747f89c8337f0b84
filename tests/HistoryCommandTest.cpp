// The edit history and the editing tools as a user reaches them: keys and
// items of the Edit and Map menus, the tool bar, the mouse on the map grid,
// the caption's modified mark, New Project and Open.

#include "dialogs/NewMap.h"
#include "dialogs/ResizeMap.h"
#include "editor/Brush.h"
#include "editor/Map.h"
#include "editor/Project.h"
#include "editor/Tile.h"
#include "support/EditorFixture.h"
#include "support/Records.h"
#include "widgets/DrawGrid.h"
#include "widgets/PageControl.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <string>
#include <vector>

namespace {

/// A 12 x 10 numbered map with the border on (grid cell (c, r) shows map
/// cell (c - 1, r - 1)) and the 4 x 3 strip tiles.
class History : public EditorTest {
protected:
    // The expected cells are worked out from these: map->Cells is stored row by row, so cell (c,
    // r) is at index r * Width + c.
    static constexpr int Width = 12, Height = 10;

    void SetUp() override
    {
        EditorTest::SetUp();
        StripTiles();
        map = &NumberedMap(Width, Height);
        // All grid coordinates below lean on the border's extra column and row; with it off, each
        // click would land one cell away from the one checked. A failed assertion in SetUp also
        // keeps the test's body from running.
        ASSERT_TRUE(form->MenuViewMapBorder->isChecked());
    }

    // Goes through form->Project on each call instead of keeping a reference, so it still reads
    // the current history after Open or New Project.
    EditHistory& Steps() { return form->Project->History; }
    std::string Text(const QAction* item) const { return item->text().toStdString(); }
    // Reads the caption the user sees, not Project->modified, so a flag that changes without the
    // caption being refreshed shows up as a failure.
    bool Marked() const { return form->windowTitle().startsWith('*'); }

    /// A one-cell stroke with strip tile t at grid cell (col, row).
    void PaintCell(int t, int col, int row)
    {
        // The tile number becomes a strip column and row: with four tiles across, tile 5 is column
        // 1, row 1. The drag starts and ends on that same tile, which makes the brush one cell in
        // size.
        DragOnStrip(t % TilesAcross, t / TilesAcross, t % TilesAcross, t / TilesAcross);
        Hover(col, row);
        Press(col, row);
        Release(col, row);
    }

    /// File > Save over the project's own path, confirming the saved box.
    void Save()
    {
        // The answer has to be waiting before the trigger, because the trigger returns only once
        // the box has been closed.
        ui.AnswerMessage(MsgResult::Ok);
        form->MenuFileSave->trigger();
        // A fatal assertion in a helper leaves only the helper; the test that called it carries
        // on, though it is marked as failed.
        ASSERT_FALSE(Marked());
    }

    // Not owned here: the record belongs to the form's list of maps. The pointer is good only
    // while that project is loaded, so the test that opens and creates projects does not use it
    // afterwards.
    MapRecord* map = nullptr;
};

} // namespace

TEST_F(History, PasteThenFlipUndoesTheFlipAloneThenThePasteAndRedoesBoth)
{
    // A copy, not a reference, since the edits change map->Cells in place and the old state is
    // needed for comparison.
    const std::vector<MapCell> before = map->Cells;
    DragOnStrip(0, 0, 1, 1);
    SelectBlock(2, 2, 5, 4);
    Key(Qt::Key_V, Qt::ControlModifier);
    const std::vector<MapCell> pasted = map->Cells;
    // The three states must differ from each other step by step, or the comparisons after each
    // undo could pass without anything having been undone.
    ASSERT_NE(pasted, before);
    Key(Qt::Key_F11, Qt::ControlModifier);
    const std::vector<MapCell> flipped = map->Cells;
    ASSERT_NE(flipped, pasted);

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(map->Cells, pasted) << "the flip alone goes";
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(map->Cells, before) << "then the paste";
    EXPECT_FALSE(form->MenuEditUndo->isEnabled());
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(map->Cells, before) << "nothing more to undo";

    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(map->Cells, pasted);
    // Redo answers to two key combinations, so the first redo uses Ctrl+Y and the second
    // Ctrl+Shift+Z.
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(map->Cells, flipped);
    EXPECT_FALSE(form->MenuEditRedo->isEnabled());
}

TEST_F(History, TheItemsNameTheStepTheyTakeAndAreEnabledOnlyWithOne)
{
    EXPECT_EQ(Text(form->MenuEditUndo), "&Undo");
    EXPECT_FALSE(form->MenuEditUndo->isEnabled());
    EXPECT_FALSE(form->MenuEditRedo->isEnabled());
    PaintCell(1, 3, 3);
    EXPECT_EQ(Text(form->MenuEditUndo), "&Undo Paint");
    EXPECT_TRUE(form->MenuEditUndo->isEnabled());
    EXPECT_EQ(Text(form->MenuEditRedo), "&Redo");
    EXPECT_FALSE(form->MenuEditRedo->isEnabled());
    form->MenuMapClearMap->trigger();
    EXPECT_EQ(Text(form->MenuEditUndo), "&Undo Clear Map");
    // With two steps done, one undo leaves a step on each side: Undo falls back to naming the
    // paint, while Redo takes over the name Clear Map.
    form->MenuEditUndo->trigger();
    EXPECT_EQ(Text(form->MenuEditUndo), "&Undo Paint");
    EXPECT_EQ(Text(form->MenuEditRedo), "&Redo Clear Map");
    EXPECT_TRUE(form->MenuEditRedo->isEnabled());
    form->MenuEditUndo->trigger();
    EXPECT_EQ(Text(form->MenuEditUndo), "&Undo");
    EXPECT_FALSE(form->MenuEditUndo->isEnabled());
    EXPECT_EQ(Text(form->MenuEditRedo), "&Redo Paint");
    // A new edit drops the steps undone.
    PaintCell(2, 4, 4);
    EXPECT_FALSE(form->MenuEditRedo->isEnabled());
    EXPECT_EQ(Steps().Count(), 1u);
}

TEST_F(History, ADragOverManyCellsIsOneStepAndClearMapComesBack)
{
    const std::vector<MapCell> before = map->Cells;
    // A one-cell brush gives each visited cell the same value, which lets the drag be checked by
    // counting that value.
    DragOnStrip(2, 0, 2, 0);
    Hover(1, 1);
    Press(1, 1);
    // Round the map's edge (row 1, column 12, row 10, column 1) and into
    // row 2: 43 cells in one drag.
    for (int c = 2; c <= 12; ++c)
        MoveTo(c, 1);
    // Each leg starts one cell past the corner where the leg before it ended, so no cell is
    // entered twice and the legs simply add up.
    for (int r = 2; r <= 10; ++r)
        MoveTo(12, r);
    for (int c = 11; c >= 1; --c)
        MoveTo(c, 10);
    for (int r = 9; r >= 2; --r)
        MoveTo(1, r);
    for (int c = 2; c <= 4; ++c)
        MoveTo(c, 2);
    Release(4, 2);
    const std::vector<MapCell> painted = map->Cells;
    // The legs give 12 + 9 + 11 + 8 + 3 = 43, the press at (1, 1) being part of the first. The
    // count works because the numbered map holds no cell equal to the brush before the drag.
    EXPECT_EQ(std::count(painted.begin(), painted.end(), form->Brushes->Current->Cells()[0]), 43);
    ASSERT_EQ(Steps().Count(), 1u);

    form->MenuMapClearMap->trigger();
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(map->Cells, painted) << "Ctrl+Z brings the map back from Clear Map";
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(map->Cells, before) << "the whole drag goes in one step";
}

TEST_F(History, AnUndoDuringADragLeavesTheRestOfTheDragAStepOfItsOwn)
{
    const std::vector<MapCell> before = map->Cells;
    DragOnStrip(1, 0, 1, 0);
    Hover(2, 2);
    Press(2, 2);
    MoveTo(3, 2);
    // The button is still down here. The undo has to close the step that the press opened,
    // otherwise the cells painted next would join a step already taken back.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(map->Cells, before) << "the stroke so far is taken back";
    MoveTo(4, 2);
    MoveTo(5, 2);
    Release(5, 2);
    // Only the cells entered after the undo, grid (4, 2) and (5, 2), can differ now, and the
    // single undo below must account for them all.
    const std::vector<MapCell> rest = map->Cells;
    EXPECT_NE(rest, before);
    EXPECT_EQ(Text(form->MenuEditUndo), "&Undo Paint");
    form->MenuEditUndo->trigger();
    EXPECT_EQ(map->Cells, before) << "the rest of the drag is a step too";
}

TEST_F(History, TheMarkComesAndGoesWithTheSavedState)
{
    // Counting the paints done, the save happens at 1 and the second paint leads to 2. The keys
    // then walk 2, 1, 0, 1, 2, and the mark must be off exactly at 1, whether it is reached by
    // undo or by redo.
    PaintCell(1, 2, 2);
    Save();
    PaintCell(2, 3, 3);
    EXPECT_TRUE(Marked());
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(Marked()) << "back at the saved state";
    EXPECT_FALSE(form->Project->modified);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Marked()) << "before the saved state";
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_FALSE(Marked());
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(Marked()) << "past the saved state";
    // The swap of the tool button and the Z key follows the mark as well.
    form->ButtonUndo->trigger();
    EXPECT_FALSE(Marked());
    Key(Qt::Key_Z);
    EXPECT_TRUE(Marked());
}

TEST_F(History, NewProjectAndOpenStartWithoutHistory)
{
    PaintCell(1, 2, 2);
    Save();
    const std::string saved = form->Project->projectPath;
    // This edit after the save makes the project modified, so Open first asks about the changes.
    // That is why a No is queued ahead of the file name.
    PaintCell(2, 3, 3);
    ASSERT_TRUE(form->MenuEditUndo->isEnabled());
    ui.AnswerMessage(MsgResult::No);
    ui.AnswerFile(saved);
    form->MenuFileOpen->trigger();
    EXPECT_EQ(Steps().Count(), 0u);
    EXPECT_FALSE(form->MenuEditUndo->isEnabled());
    EXPECT_EQ(Text(form->MenuEditUndo), "&Undo");
    EXPECT_FALSE(Marked());

    // Clearing the map modifies the freshly opened project, which gives New Project both a step to
    // drop and a question to be answered with No.
    form->MenuMapClearMap->trigger();
    ui.AnswerMessage(MsgResult::No);
    form->MenuFileNewProject->trigger();
    EXPECT_EQ(Steps().Count(), 0u);
    EXPECT_FALSE(form->MenuEditUndo->isEnabled());
    EXPECT_FALSE(form->MenuEditRedo->isEnabled());
    // The new project has neither a map nor a step, so the swap must do nothing, neither bringing
    // back a map of the old project nor setting the mark.
    form->ButtonUndo->trigger();
    EXPECT_EQ(form->Maps->Current, nullptr);
    EXPECT_FALSE(Marked());
}

TEST_F(History, DeletedMapsTileSetsAndBrushesComeBackInTheirPlace)
{
    MapRecord& second = NumberedMap(3, 2);
    PaintCell(5, 1, 1);
    const std::vector<MapCell> secondCells = second.Cells;
    // NumberedMap left the second map on show, and Delete Map acts on the one in view, so the
    // first has to be brought forward.
    form->Maps->ShowMap(map->Tab, map);
    ui.AnswerMessage(MsgResult::Yes);
    form->MenuMapDelete->trigger();
    ASSERT_EQ(form->Maps->Current, &second);
    EXPECT_EQ(Text(form->MenuEditUndo), "&Undo Delete Map");
    form->MenuEditUndo->trigger();
    // Compares addresses, not contents: undo must put back the very record that was deleted, since
    // other steps and the pointer held here still refer to it.
    EXPECT_EQ(form->Maps->First.get(), map) << "first again";
    EXPECT_EQ(form->Maps->Current, map);
    EXPECT_EQ(form->PageControl->indexOf(map->Tab), 0);
    EXPECT_EQ(form->PageControl->count(), 2);
    // The paint on the other map still undoes: it shows that map.
    form->MenuEditUndo->trigger();
    EXPECT_EQ(form->Maps->Current, &second);
    EXPECT_NE(second.Cells, secondCells);
    // Two steps are redone in their original order: first the paint on the second map, then the
    // deletion of the first, which leaves one page.
    form->MenuEditRedo->trigger();
    EXPECT_EQ(second.Cells, secondCells);
    form->MenuEditRedo->trigger();
    EXPECT_EQ(form->PageControl->count(), 1);

    TileSetRecord* tiles = form->Tiles->Current;
    ui.AnswerMessage(MsgResult::Yes);
    form->MenuTilesDeleteSet->trigger();
    EXPECT_EQ(form->Tiles->Current, nullptr);
    form->MenuEditUndo->trigger();
    EXPECT_EQ(form->Tiles->Current, tiles);
    EXPECT_EQ(form->PageControlTiles->count(), 1);

    // The named brush is made straight through Brushes, without the user interface, so that there
    // is something for the delete button to remove.
    form->Brushes->UserBrush.SetCells(1, 1, {{3, 0}});
    form->Brushes->AddNamed("b1");
    ui.AnswerMessage(MsgResult::Yes);
    form->ButtonBrushDelete->click();
    EXPECT_EQ(form->ComboBox1->count(), 1);
    EXPECT_EQ(Text(form->MenuEditUndo), "&Undo Delete Brush");
    form->MenuEditUndo->trigger();
    ASSERT_EQ(form->ComboBox1->count(), 2);
    EXPECT_EQ(form->ComboBox1->itemText(1).toStdString(), "b1");
    // The brush must come back as the selected one as well as in the list, as it was when it was
    // deleted.
    EXPECT_EQ(form->Brushes->Current, form->Brushes->FindNamed("b1"));
}

TEST_F(History, TileCollisionIsAStepOfTheLayout)
{
    TileSetRecord& tiles = *form->Tiles->Current;
    const std::vector<MapCell> before = tiles.Cells;
    form->DrawGrid2->SetSelection({0, 0, 1, 1});
    form->PUTSetCollision->trigger();
    // Makes sure the command changed the layout; without a change, the comparison after the undo
    // would prove nothing.
    ASSERT_NE(tiles.Cells, before);
    EXPECT_EQ(Text(form->MenuEditUndo), "&Undo Set Tile Collision");
    form->MenuEditUndo->trigger();
    EXPECT_EQ(tiles.Cells, before);
}

// --- Tools -----------------------------------------------------------------------

TEST_F(History, FillFromTheCellUnderTheMouseAndInsideABlock)
{
    // Clearing makes all cells equal, so the map is a single region and a fill from any cell
    // reaches all 12 * 10 of them.
    form->MenuMapClearMap->trigger();
    DragOnStrip(3, 0, 3, 0);
    const MapCell three = form->Brushes->Current->Cells()[0];
    Hover(4, 4);
    Key(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(std::count(map->Cells.begin(), map->Cells.end(), three), Width * Height) << "one region: the map";
    EXPECT_EQ(Text(form->MenuEditUndo), "&Undo Fill");
    form->MenuEditUndo->trigger();

    // A larger brush repeats from the cell; its footprint does not bound the
    // fill outside block-select mode.
    DragOnStrip(0, 0, 1, 1);
    Hover(2, 2);
    form->MenuEditFill->trigger();
    const BrushRecord& block = *form->Brushes->Current;
    // The hovered grid cell (2, 2) is map cell (1, 1), where the 2 x 2 pattern starts. Adding 2
    // keeps the remainder from going negative left of and above it: cell (0, 0) gives row 1,
    // column 1, so index 3, while cell (1, 1) gives index 0.
    for (int r = 0; r < Height; ++r)
        for (int c = 0; c < Width; ++c)
            EXPECT_EQ(At(c, r), block.Cells()[size_t((r - 1 + 2) % 2 * 2 + (c - 1 + 2) % 2)]) << c << "," << r;
    form->MenuEditUndo->trigger();
    DragOnStrip(3, 0, 3, 0);

    // In block-select mode the fill stays inside the block, from its corner.
    SelectBlock(2, 3, 4, 5);
    form->ButtonFill->trigger();
    // Grid columns 2 to 4 and rows 3 to 5 are map columns 1 to 3 and rows 2 to 4. Comparing the
    // two conditions for equality checks both that the block is filled and that nothing outside it
    // is.
    for (int r = 0; r < Height; ++r)
        for (int c = 0; c < Width; ++c)
            EXPECT_EQ(At(c, r) == three, c >= 1 && c <= 3 && r >= 2 && r <= 4) << c << "," << r;
}

TEST_F(History, PickTakesTheCellWithAltClickOrTheItem)
{
    // The cell carries a flip and other attribute bits beside its index, so the comparison shows
    // that a pick copies the whole cell and not just the tile number.
    At(2, 3) = {7, MapCell::XFlipBit | (0x0Du << 2)};
    QTest::mouseClick(form->DrawGrid1->viewport(), Qt::LeftButton, Qt::AltModifier, Centre(*form->DrawGrid1, 3, 4));
    const BrushRecord* brush = form->Brushes->Current;
    ASSERT_EQ(brush, &form->Brushes->UserBrush);
    EXPECT_EQ(brush->Width, 1);
    EXPECT_EQ(brush->Height, 1);
    EXPECT_EQ(brush->Cells()[0], At(2, 3));
    EXPECT_EQ(At(2, 3).TileIndex, 7) << "a pick paints nothing";
    EXPECT_EQ(Steps().Count(), 0u);

    Hover(6, 6);
    Key(Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(form->Brushes->Current->Cells()[0], At(5, 5));
}

TEST_F(History, ReplaceChangesEveryCellOfThePickedTileAndSaysHowMany)
{
    // Tile 100 plain at three cells and once with YFlip.
    At(4, 4) = At(0, 0);
    At(7, 2) = At(0, 0);
    At(8, 8) = {100, MapCell::YFlipBit};
    // Taken after the direct writes above, which go past the history; undoing the replacement
    // therefore returns to this state and not to the plain numbered map.
    const std::vector<MapCell> before = map->Cells;
    DragOnStrip(2, 1, 2, 1);
    const MapCell brush = form->Brushes->Current->Cells()[0];
    form->DrawGrid1->SetSelection({1, 1, 1, 1});
    Key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(At(0, 0), brush);
    EXPECT_EQ(At(4, 4), brush);
    EXPECT_EQ(At(7, 2), brush);
    EXPECT_EQ(At(8, 8), (MapCell{100, MapCell::YFlipBit})) << "other flips stay";
    EXPECT_EQ(form->StatusBar1->currentMessage().toStdString(), "Replaced 3 cells");
    // The selection has not moved, and its cell now holds the brush's own value, so there is
    // nothing left to change. The message still appears, but no step may be recorded.
    form->ButtonReplace->trigger();
    EXPECT_EQ(form->StatusBar1->currentMessage().toStdString(), "Replaced 0 cells");
    EXPECT_EQ(Steps().Count(), 1u) << "no step for no change";
    form->MenuEditUndo->trigger();
    EXPECT_EQ(map->Cells, before);
}

// The tool bar and the Edit menu are reached with the mouse, which leaves the
// map on the way and takes the footprint off the cells: the three tools act
// at the cell the mouse left.
TEST_F(History, FillPickAndReplaceFromTheToolBarActAtTheCellTheMouseLeft)
{
    const std::vector<MapCell> before = map->Cells;
    // Pointers to members let one loop run the tool button and the menu item of each tool against
    // the form of the running test.
    const struct {
        const char* step; // the Undo item's caption after it, none for Pick
        QAction* TKaroForm::*item;
    } cases[] = {
        {"&Undo Fill", &TKaroForm::ButtonFill},
        {"&Undo Fill", &TKaroForm::MenuEditFill},
        {"", &TKaroForm::ButtonPick},
        {"", &TKaroForm::MenuEditPick},
        {"&Undo Replace Tile", &TKaroForm::ButtonReplace},
        {"&Undo Replace Tile", &TKaroForm::MenuEditReplace},
    };
    // Each case has to leave the map as it found it, because the next one starts from the same
    // cells; the tools that change cells are therefore undone inside the loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        DragOnStrip(1, 0, 1, 0);
        const MapCell one = form->Brushes->Current->Cells()[0];
        Hover(3, 3);
        // Moving on to the tile grid is what makes the mouse leave the map; the queued events must
        // then be handled before the selection is read.
        QTest::mouseMove(form->DrawGrid2->viewport(), Centre(*form->DrawGrid2, 1, 1));
        QApplication::processEvents();
        ASSERT_LT(form->DrawGrid1->Selection().Left, 0) << "the footprint left the cells";
        ((*form).*c.item)->trigger();
        if (*c.step == 0) {
            EXPECT_EQ(form->Brushes->Current->Cells()[0], At(2, 2));
        } else {
            EXPECT_EQ(At(2, 2), one);
            EXPECT_EQ(Text(form->MenuEditUndo), c.step);
            form->MenuEditUndo->trigger();
        }
        EXPECT_EQ(map->Cells, before);
    }
}

TEST_F(History, ResizeMapTakesTheSizeAndAnchorAndUndoes)
{
    const std::vector<MapCell> before = map->Cells;
    ui.AnswerModal([](QDialog& d) {
        // The cast is to a reference, so a dialog of another type throws std::bad_cast here
        // instead of being filled in by mistake.
        auto& dialog = dynamic_cast<TDlgResizeMap&>(d);
        EXPECT_EQ(dialog.Edit1->text().toStdString(), "12");
        EXPECT_EQ(dialog.Edit2->text().toStdString(), "10");
        EXPECT_TRUE(dialog.Anchors[0]->isChecked());
        dialog.Edit1->setText("14");
        dialog.Edit2->setText("5");
        dialog.Anchors[8]->setChecked(true);
        dialog.OKBtn->click();
        return dialog.result() == QDialog::Accepted ? ModalResult::Ok : ModalResult::Cancel;
    });
    form->MenuMapResize->trigger();
    ASSERT_EQ(map->Width, 14);
    ASSERT_EQ(map->Height, 5);
    EXPECT_EQ(form->DrawGrid1->ColCount(), 15);
    EXPECT_EQ(form->DrawGrid1->RowCount(), 6);
    // Bottom-right: old cell (c, r) at (c + 2, r - 5); columns 0 and 1 new.
    EXPECT_EQ(At(0, 0), MapCell{});
    // The map grows by 14 - 12 = 2 columns and shrinks by 10 - 5 = 5 rows. Old cell (0, 5)
    // therefore moves to (2, 0), and the old last cell (11, 9) to (13, 4), the new last one.
    EXPECT_EQ(At(2, 0), before[5 * Width]);
    EXPECT_EQ(At(13, 4), before[9 * Width + 11]);
    EXPECT_TRUE(Marked());

    // Undone from another map's tab, the resized map comes into view.
    MapRecord& other = NumberedMap(3, 3);
    ASSERT_EQ(form->Maps->Current, &other);
    form->MenuEditUndo->trigger();
    EXPECT_EQ(map->Width, Width);
    EXPECT_EQ(map->Cells, before);
    EXPECT_EQ(form->Maps->Current, map);
    EXPECT_EQ(form->PageControl->ActivePage(), map->Tab);
    EXPECT_EQ(form->DrawGrid1->ColCount(), Width + 1);

    // A size outside 1..64 is refused with a box naming the field, and the
    // dialog stays open with what was typed.
    ui.AnswerModal([this](QDialog& d) {
        auto& dialog = dynamic_cast<TDlgResizeMap&>(d);
        dialog.Edit1->setText("20");
        // 65 and 0 lie just outside the two ends of the range. The valid width of 20 stays in
        // place, so only the height can be the cause of each refusal.
        dialog.Edit2->setText("65");
        ui.AnswerMessage(MsgResult::Ok);
        dialog.OKBtn->click();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.Edit1->text().toStdString(), "20");
        dialog.Edit2->setText("0");
        ui.AnswerMessage(MsgResult::Ok);
        dialog.OKBtn->click();
        // Both refusals leave the dialog open, so it must be cancelled for the trigger to return;
        // the map then keeps its size.
        dialog.CancelBtn->click();
        return ModalResult::Cancel;
    });
    form->ButtonResizeMap->trigger();
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_NE(ui.boxes[0].text.find("Map Height : '65' is no map size"), std::string::npos) << ui.boxes[0].text;
    EXPECT_NE(ui.boxes[1].text.find("Map Height : '0'"), std::string::npos) << ui.boxes[1].text;
    EXPECT_EQ(map->Width, Width);
    EXPECT_EQ(map->Height, Height);
}

TEST_F(History, NewMapAndRemoveDuplicateTilesAreStepsToo)
{
    ui.AnswerModal([](QDialog& d) {
        auto& dialog = dynamic_cast<TDlgNewMap&>(d);
        dialog.Edit1->setText("Cave");
        dialog.Edit2->setText("5");
        dialog.Edit3->setText("4");
        dialog.OKBtn->click();
        return ModalResult::Ok;
    });
    form->MenuFileNewMap->trigger();
    ASSERT_EQ(form->Maps->Current->Name, "Cave");
    EXPECT_EQ(Text(form->MenuEditUndo), "&Undo New Map");
    form->MenuEditUndo->trigger();
    EXPECT_EQ(form->PageControl->count(), 1);
    EXPECT_EQ(form->Maps->Current, map);
    form->MenuEditRedo->trigger();
    EXPECT_EQ(form->PageControl->count(), 2);
    // The map is looked up again through Current after the redo, so the check does not depend on
    // the same record coming back.
    EXPECT_EQ(form->Maps->Current->Name, "Cave");
    EXPECT_EQ(form->PageControl->tabText(1).toStdString(), "Cave");

    TestTileSet twins;
    twins.across = 3;
    // The first and third tiles have identical bytes, so one of them goes and 3 tiles become 2.
    twins.tiles = {std::vector<uint8_t>(64, 3), std::vector<uint8_t>(64, 4), std::vector<uint8_t>(64, 3)};
    TileSetRecord& tiles = AddTestTileSet(*form, twins);
    const std::vector<MapCell> cells = tiles.Cells;
    ui.AnswerMessage(MsgResult::Ok);
    form->RemoveDuplicateTiles1->trigger();
    ASSERT_EQ(tiles.TileCount, 2);
    // The count in the record and the number of images are kept separately and must agree after
    // the command as well as after undo and redo.
    ASSERT_EQ(tiles.Images.Count(), 2);
    const std::vector<MapCell> deduplicated = tiles.Cells;
    EXPECT_EQ(Text(form->MenuEditUndo), "&Undo Remove Duplicate Tiles");
    // Undone with another tile set on show, the tile set comes into view.
    form->Tiles->ShowTileSet(form->Tiles->First->Tab, form->Tiles->First.get());
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form->Tiles->Current, &tiles);
    EXPECT_EQ(form->PageControlTiles->ActivePage(), tiles.Tab);
    EXPECT_EQ(tiles.TileCount, 3);
    EXPECT_EQ(tiles.Images.Count(), 3);
    EXPECT_EQ(tiles.Cells, cells);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(tiles.Images.Count(), 2);
    EXPECT_EQ(tiles.Cells, deduplicated);
}

TEST_F(History, TheTileSetAMapIsPaintedWithComesBackWithTheUndo)
{
    const std::string boundBefore = map->TileSetName;
    // The map has to start out bound to a different name, or the change of binding made by
    // painting could not be seen.
    ASSERT_NE(boundBefore, form->Tiles->Current->Name);
    PaintCell(1, 2, 2);
    EXPECT_EQ(map->TileSetName, form->Tiles->Current->Name);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(map->TileSetName, boundBefore);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(map->TileSetName, form->Tiles->Current->Name);
    // A fill binds the map as painting does, in the same step.
    form->MenuEditUndo->trigger();
    Hover(3, 3);
    form->MenuEditFill->trigger();
    EXPECT_EQ(map->TileSetName, form->Tiles->Current->Name);
    // A single undo must take back both the filled cells and the binding; a separate step for the
    // binding would leave the new name in place here.
    form->MenuEditUndo->trigger();
    EXPECT_EQ(map->TileSetName, boundBefore);
}
