// The brush commands driven as a user drives them: blocks picked in the tile
// strip with the mouse, Copy and Paste from the Edit menu, the brush combo
// box, the Create and Delete buttons and Brush View Scaled.

#include "dialogs/NewBrush.h"
#include "editor/Brush.h"
#include "editor/Map.h"
#include "editor/Project.h"
#include "editor/Tile.h"
#include "support/EditorFixture.h"
#include "support/Records.h"
#include "widgets/Controls.h"
#include "widgets/DrawGrid.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Anything but Accepted counts as Cancel. A dialog that refused its name and was never closed
// still holds the default result of QDialog, which is 0 or Rejected, so it comes back as Cancel
// too.
ModalResult ResultOf(const QDialog& dialog)
{
    return dialog.result() == QDialog::Accepted ? ModalResult::Ok : ModalResult::Cancel;
}

// Returns its own vector, not a view into the brush, so a list taken before a command can be
// compared with the cells after it.
std::vector<MapCell> CellsOf(const BrushRecord& brush) { return {brush.Cells().begin(), brush.Cells().end()}; }

/// The editor fixture with the brush commands' own helpers.
class BrushCommands : public EditorTest {
protected:
    // Looks the object up through the form at each call. Its own member, also called Brushes, is
    // the head of the list of named brushes and is null when there are none.
    KRBrush& Brushes() { return *form->Brushes; }

    // Each test tile is drawn in one colour, palette entry 10 + tile, so tile 5 has entry 15. The
    // alpha bits are set because QImage::pixel returns opaque pixels with alpha 255.
    static QRgb TileColour(int tile) { return TestPalette()[size_t(10 + tile)].ToRgb() | 0xFF000000; }

    /// A width x height map whose cell i holds tile 100 + i, and i in the
    /// attribute bits no edit reads, so that whole words can be told apart.
    MapRecord& NumberedMap(int width, int height)
    {
        std::vector<MapCell> cells;
        // Cell 5, for example, becomes tile 105 with attribute word 0x500.
        for (int i = 0; i < width * height; ++i)
            cells.push_back({100 + i, uint32_t(i) << 8});
        return AddTestMap(*form, width, height, cells);
    }

    /// Scripts the next New Brush dialog: fills in name and presses OK.
    void AnswerNewBrush(const QString& name)
    {
        // The lambda runs later, inside the click that opens the dialog, when the parameter is
        // gone; it therefore captures name by value.
        ui.AnswerModal([=](QDialog& d) {
            // A cast to a reference throws std::bad_cast if some other dialog has opened, so the
            // script cannot go on with the wrong one.
            auto& dialog = dynamic_cast<TDlgNewBrush&>(d);
            dialog.Edit1->setText(name);
            dialog.OKBtn->click();
            return ResultOf(dialog);
        });
    }

    void ClickCreate() { QTest::mouseClick(form->ButtonCreateBrush, Qt::LeftButton); }
    void ClickDelete() { QTest::mouseClick(form->ButtonBrushDelete, Qt::LeftButton); }

    // The answer has to be queued before the click, because the modal dialog opens and closes
    // within it. When the name will be refused, the caller also queues an answer for the message
    // box first.
    void Create(const QString& name)
    {
        AnswerNewBrush(name);
        ClickCreate();
    }

    /// Picks entry of the brush combo box from its drop-down list.
    void PickEntry(int entry)
    {
        // Entry 0 is the user brush and the named ones start at 1. A real mouse click is used
        // because QComboBox emits activated only for a choice by the user, not for
        // setCurrentIndex.
        QComboBox* combo = form->ComboBox1;
        combo->showPopup();
        QAbstractItemView* list = combo->view();
        // A failed ASSERT leaves only this helper, and the calling test runs on; callers therefore
        // check the current brush themselves where it matters.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
        // visualRect is in viewport coordinates, which is why the click below goes to the viewport
        // and not to the list itself.
        const QRect item = list->visualRect(list->model()->index(entry, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        // Lets pending events, such as the closing of the list, be handled before the visibility
        // check.
        QApplication::processEvents();
        EXPECT_FALSE(list->window()->isVisible()) << "the drop-down list closes on the pick";
    }

    std::vector<std::string> Entries() const
    {
        std::vector<std::string> entries;
        for (int i = 0; i < form->ComboBox1->count(); ++i)
            entries.push_back(form->ComboBox1->itemText(i).toStdString());
        return entries;
    }

    // Joins the names in list order with a semicolon after each, so "A;B;" stands for two brushes
    // and an empty string for none.
    std::string Names()
    {
        std::string names;
        for (const BrushRecord* b : Brushes().Named())
            names += b->Name + ";";
        return names;
    }

    /// The combo box mirrors the list: "User Brush", then the named
    /// brushes, and the current brush's entry selected.
    void ExpectComboMirrors()
    {
        // Builds the expected texts from the list itself. For the selection, EntryOf returns -1
        // when no brush is current, the same number QComboBox uses for no selected entry.
        std::vector<std::string> want = {"User Brush"};
        for (const BrushRecord* b : Brushes().Named())
            want.push_back(b->Name);
        EXPECT_EQ(Entries(), want);
        EXPECT_EQ(form->ComboBox1->currentIndex(), Brushes().EntryOf(Brushes().Current));
    }

    // The picture is larger than the biggest brush in these tests: 3 x 2 cells of 16 pixels take
    // 48 x 32, so there is background left to check beside and below the cells.
    QImage BrushView() { return RenderGrid(*form->DrawGrid3, 120, 80); }

    static QRgb Background() { return DesktopColor.rgb(); }
};

} // namespace

// --- Grabbing --------------------------------------------------------------------

TEST_F(BrushCommands, PickingABlockInTheStripMakesAUserBrushTheBrushViewShows)
{
    TileSetRecord& tiles = StripTiles();
    // The flip and the duplicate mark make two cells differ in more than their tile index, so a
    // grab that copied only indexes would fail the comparison below.
    tiles.Cells[2].SetXFlip(true);
    tiles.Cells[6] = {6, MapCell::DuplicateBit | 0x0C};
    NumberedMap(6, 4);
    // These three lines set up what a grab has to undo: the block item, the selection button and a
    // cursor other than the pointing hand.
    form->MenuEditMapBlock->setChecked(true);
    form->ButtonBrushSelOn->setChecked(true);
    form->DrawGrid1->viewport()->setCursor(Qt::SizeAllCursor);

    // Columns 1 to 3 of rows 0 and 1. The strip is four tiles wide, so the positions are 1, 2, 3
    // and 5, 6, 7.
    DragOnStrip(1, 0, 3, 1);

    const BrushRecord& user = Brushes().UserBrush;
    EXPECT_EQ(Brushes().Current, &user);
    // The size is asserted, not just expected, because the pixel loop further down indexes the
    // cells by it.
    ASSERT_EQ(user.Width, 3);
    ASSERT_EQ(user.Height, 2);
    EXPECT_EQ(user.IsSingle, 0);
    EXPECT_EQ(CellsOf(user), (std::vector<MapCell>{tiles.Cells[1], tiles.Cells[2], tiles.Cells[3], tiles.Cells[5],
                                                   tiles.Cells[6], tiles.Cells[7]}));
    EXPECT_EQ(form->ComboBox1->currentIndex(), 0);
    EXPECT_FALSE(form->MenuEditMapBlock->isChecked());
    EXPECT_FALSE(form->ButtonBrushSelOn->isChecked());
    EXPECT_EQ(form->DrawGrid1->viewport()->cursor().shape(), Qt::PointingHandCursor);

    DrawGrid& view = *form->DrawGrid3;
    EXPECT_EQ(view.ColCount(), 3);
    EXPECT_EQ(view.RowCount(), 2);
    // Tiles are 8 pixels wide and the scaled view, which is on at the start, doubles them to 16.
    EXPECT_EQ(view.DefaultColWidth(), 16);
    EXPECT_EQ(view.DefaultRowHeight(), 16);
    // One pixel is probed in each cell. For column 2, row 1 it is pixel 37,27, which must have the
    // colour of brush cell 5, grabbed from strip position 7.
    const QImage shown = BrushView();
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(shown.pixel(c * 16 + 5, r * 16 + 11), TileColour(user.Cells()[size_t(r * 3 + c)].TileIndex))
                << c << "," << r;
    // Pixel 50,2 lies right of the third column, which ends at 48, and pixel 2,34 on the next line
    // lies below the second row, which ends at 32.
    EXPECT_EQ(shown.pixel(3 * 16 + 2, 2), Background());
    EXPECT_EQ(shown.pixel(2, 2 * 16 + 2), Background());
}

TEST_F(BrushCommands, AStripReleaseGrabsWithAnyButtonButOnlyWithAMap)
{
    StripTiles();
    // The drag still changes the selection of the strip, and the right-button part below builds on
    // that 2 x 2 selection.
    DragOnStrip(0, 0, 1, 1);
    EXPECT_EQ(Brushes().Current, nullptr) << "no map: the strip only selects";
    EXPECT_TRUE(Brushes().UserBrush.IsEmpty());
    EXPECT_EQ(form->DrawGrid2->Selection(), (GridRect{0, 0, 1, 1}));

    NumberedMap(3, 3);
    ui.AnswerPopup();  // the right button's release opens the strip's pop-up menu
    // The pointer is on position 3,2, yet the brush comes out 2 x 2: the release grabs the
    // selection left from the first drag, not the tile under the mouse.
    DragOnStrip(3, 2, 3, 2, Qt::RightButton);
    EXPECT_EQ(ui.popups, 1);
    EXPECT_EQ(Brushes().Current, &Brushes().UserBrush);
    EXPECT_EQ(Brushes().UserBrush.Width, 2) << "a right press leaves the strip's selection as it was";
    EXPECT_EQ(Brushes().UserBrush.Height, 2);
}

TEST_F(BrushCommands, AGrabFromTheStripCarriesTheTilesCollisionCodesIntoTheMap)
{
    // Positions 5 and 6 get different codes, and 6 a flip as well, so the two pasted columns can
    // be told apart by their attributes.
    TileSetRecord& tiles = StripTiles();
    tiles.Cells[5].SetCollisionCode(CollisionCode(0x15));
    tiles.Cells[6].SetCollisionCode(CollisionCode(0x0D));
    tiles.Cells[6].SetXFlip(true);
    MapRecord& map = AddTestMap(*form, 6, 4);
    DragOnStrip(1, 1, 2, 1);

    // The map is shown with its border, so grid columns 1 to 4 of row 1 are map cells 0 to 3. The
    // two-cell brush repeats over them as positions 5, 6, 5, 6.
    form->DrawGrid1->SetSelection({1, 1, 4, 1});
    form->MenuEditPaste->trigger();
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(map.Cells[size_t(c)], tiles.Cells[size_t(5 + c % 2)]) << c;
    EXPECT_EQ(map.Cells[0].CollisionCode().Raw(), 0x15);
    EXPECT_EQ(map.Cells[1].CollisionCode().Raw(), 0x0D);
    // Cell 4 is the first one right of the selection and has to stay blank.
    EXPECT_EQ(map.Cells[4], MapCell{});
}

// A named brush is saved with the project: a grab with one current goes
// into the user brush and leaves the named one as it was created, whether
// the grab is a strip click, a strip drag, Set or Clr Collision on tiles or
// Copy on the map.
TEST_F(BrushCommands, AGrabWithANamedBrushCurrentGoesIntoTheUserBrush)
{
    TileSetRecord& tiles = StripTiles();
    MapRecord& map = NumberedMap(4, 4);
    DragOnStrip(0, 0, 1, 0);
    Create("Hills");
    BrushRecord* hills = Brushes().FindNamed("Hills");
    ASSERT_NE(hills, nullptr);
    // Taken once, before any grab; each round below compares the named brush with this list.
    const std::vector<MapCell> created = CellsOf(*hills);

    struct Grab {
        const char* how;
        std::function<void()> act;
        /// The user brush's cells after the grab.
        std::function<std::vector<MapCell>()> wanted;
    };
    // The returned function reads the tiles when it is called, after the grab. That matters for
    // the two collision commands, which may change the tiles they grab. The positions are captured
    // by value because the parameter ends with the outer call.
    auto cells = [&](std::vector<size_t> positions) {
        return [&tiles, positions] {
            std::vector<MapCell> want;
            for (size_t p : positions)
                want.push_back(tiles.Cells[p]);
            return want;
        };
    };
    // Strip position is row * 4 + column, so a click on 2,2 grabs position 10. Copy has to stay
    // last, because the checks after the loop expect the view to show its 1 x 2 brush.
    const Grab grabs[] = {
        {"a strip click", [&] { DragOnStrip(2, 2, 2, 2); }, cells({10})},
        {"a strip drag", [&] { DragOnStrip(1, 1, 2, 1); }, cells({5, 6})},
        {"Set Collision on tiles",
         [&] {
             // Setting the selection from code is no mouse release and grabs nothing by itself;
             // the grab comes from the menu item.
             form->DrawGrid2->SetSelection({3, 0, 3, 0});
             form->PUTSetCollision->trigger();
         },
         cells({3})},
        {"Clr Collision on tiles",
         [&] {
             form->DrawGrid2->SetSelection({3, 0, 3, 0});
             form->PUTClrCollision->trigger();
         },
         cells({3})},
        {"Copy",
         [&] {
             // With the border shown, grid column 1, rows 1 and 2 are map column 0, rows 0 and 1,
             // which are cells 0 and 4 of a map four cells wide.
             form->DrawGrid1->SetSelection({1, 1, 1, 2});
             form->MenuEditCopy->trigger();
         },
         [&] { return std::vector<MapCell>{map.Cells[0], map.Cells[4]}; }},
    };
    for (const Grab& grab : grabs) {
        SCOPED_TRACE(grab.how);
        // Each grab leaves the user brush current, so the named one has to be picked again before
        // the next.
        PickEntry(1);
        ASSERT_EQ(Brushes().Current, hills);
        grab.act();
        EXPECT_EQ(Brushes().Current, &Brushes().UserBrush);
        EXPECT_EQ(form->ComboBox1->currentIndex(), 0);
        EXPECT_EQ(form->ComboBox1->currentText(), "User Brush");
        EXPECT_EQ(CellsOf(*hills), created) << "the named brush keeps its cells";
        EXPECT_EQ(CellsOf(Brushes().UserBrush), grab.wanted());
    }
    EXPECT_EQ(Names(), "Hills;");
    EXPECT_EQ(form->DrawGrid3->ColCount(), 1) << "the view shows the user brush";
    EXPECT_EQ(form->DrawGrid3->RowCount(), 2);
}

TEST_F(BrushCommands, CopyGrabsTheMapSelectionWithBorderCellsAsZero)
{
    form->MenuEditCopy->trigger();
    EXPECT_EQ(Brushes().Current, nullptr) << "no map, no grab";

    MapRecord& map = NumberedMap(4, 3);
    // The numbers below depend on the border: grid cell 2,2 is map cell 1,1. The selection 2,2 to
    // 3,3 thus covers map cells 5, 6, 9 and 10.
    ASSERT_TRUE(form->MenuViewMapBorder->isChecked());
    form->DrawGrid1->SetSelection({2, 2, 3, 3});
    form->MenuEditMapBlock->setChecked(true);
    form->ButtonBrushSelOn->setChecked(true);
    form->MenuEditCopy->trigger();
    EXPECT_EQ(Brushes().Current, &Brushes().UserBrush);
    EXPECT_EQ(CellsOf(Brushes().UserBrush), (std::vector<MapCell>{map.Cells[5], map.Cells[6], map.Cells[9], map.Cells[10]}));
    EXPECT_FALSE(form->MenuEditMapBlock->isChecked());
    EXPECT_FALSE(form->ButtonBrushSelOn->isChecked());
    EXPECT_EQ(form->DrawGrid1->viewport()->cursor().shape(), Qt::PointingHandCursor);

    // The tool button and the pop-up item do the same.
    form->DrawGrid1->SetSelection({0, 1, 1, 1});
    // Grid column 0 is the left border and gives a zero cell; column 1 of the same row is map cell
    // 0.
    form->ButtonCopy->trigger();
    EXPECT_EQ(CellsOf(Brushes().UserBrush), (std::vector<MapCell>{{}, map.Cells[0]}));
    form->DrawGrid1->SetSelection({4, 3, 5, 3});
    // Grid cell 4,3 is map column 3, row 2, so cell 2 * 4 + 3 = 11. Column 5 is the right border
    // and gives zero.
    form->PUGrabBrush->trigger();
    EXPECT_EQ(CellsOf(Brushes().UserBrush), (std::vector<MapCell>{map.Cells[11], {}}));
}

// --- Pasting ---------------------------------------------------------------------

TEST_F(BrushCommands, PasteTakesAnUndoCopyThenStampsTheBrushRepeated)
{
    StripTiles();
    MapRecord& map = NumberedMap(6, 4);
    DragOnStrip(0, 0, 1, 1);
    const std::vector<MapCell> before = map.Cells;

    // Grid columns 2 to 4 and rows 2 to 3 are map columns 1 to 3 and rows 1 to 2.
    form->DrawGrid1->SetSelection({2, 2, 4, 3});
    form->MenuEditPaste->trigger();
    EXPECT_EQ(map.UndoCells, before);
    const BrushRecord& brush = Brushes().UserBrush;
    // The repeat is counted from the corner of the selection. Map cell 3,2 is two columns and one
    // row from it, so it gets brush cell 1 % 2 * 2 + 2 % 2 = 2.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 6; ++col) {
            const bool inside = col >= 1 && col <= 3 && row >= 1 && row <= 2;
            const MapCell want =
                inside ? brush.Cells()[size_t((row - 1) % 2 * 2 + (col - 1) % 2)] : before[size_t(row * 6 + col)];
            EXPECT_EQ(map.Cells[size_t(row * 6 + col)], want) << col << "," << row;
        }

    // Ctrl+V's tool button and the pop-up item paste the same way.
    const std::vector<MapCell> pasted = map.Cells;
    // Of these four grid cells only 6,4 is on the map, as column 5, row 3, so cell 3 * 6 + 5 = 23.
    // The others are border.
    form->DrawGrid1->SetSelection({6, 4, 7, 5});
    form->ButtonPaste->trigger();
    // The undo copy is renewed at each paste, so it now holds the result of the first one.
    EXPECT_EQ(map.UndoCells, pasted);
    EXPECT_EQ(map.Cells[23], brush.Cells()[0]) << "only the one map cell under the selection";
    form->DrawGrid1->SetSelection({1, 1, 1, 1});
    form->PUPasteBrush->trigger();
    EXPECT_EQ(map.Cells[0], brush.Cells()[0]);
}

TEST_F(BrushCommands, PasteNeedsAMapATileSetAndABrush)
{
    MapRecord& map = NumberedMap(4, 4);
    // Copy works without a tile set, which is how this test gets a brush while the tile set is
    // still absent.
    form->DrawGrid1->SetSelection({1, 1, 2, 2});
    form->MenuEditCopy->trigger();  // a brush, but no tile set
    const std::vector<MapCell> before = map.Cells;
    // No cell of the map equals 7,7, so an undo copy taken by the refused paste would show up in
    // the comparison.
    map.UndoCells.assign(map.UndoCells.size(), MapCell{7, 7});
    const std::vector<MapCell> undo = map.UndoCells;
    // Map cells 10, 11, 14 and 15 all differ from the copied 0, 1, 4 and 5, so a paste that went
    // through would be noticed.
    form->DrawGrid1->SetSelection({3, 3, 4, 4});
    form->MenuEditPaste->trigger();
    EXPECT_EQ(map.Cells, before);
    EXPECT_EQ(map.UndoCells, undo) << "no undo copy either";

    StripTiles();
    // Now the tile set is there and the brush is not. The user brush still holds its cells, but
    // with none current nothing may be pasted.
    Brushes().Deselect();
    form->MenuEditPaste->trigger();
    EXPECT_EQ(map.Cells, before);
    EXPECT_EQ(map.UndoCells, undo);
}

TEST_F(BrushCommands, TheEmptyUserBrushPastesNothing)
{
    StripTiles();
    MapRecord& map = NumberedMap(4, 4);
    const std::vector<MapCell> before = map.Cells;
    // Picking entry 0 makes the user brush current even though nothing has been grabbed, which is
    // a different state from having no current brush.
    PickEntry(0);
    ASSERT_EQ(Brushes().Current, &Brushes().UserBrush);
    ASSERT_TRUE(Brushes().UserBrush.IsEmpty());
    form->DrawGrid1->SetSelection({1, 1, 4, 4});
    form->MenuEditPaste->trigger();
    EXPECT_EQ(map.Cells, before);
    EXPECT_EQ(form->DrawGrid3->ColCount(), 0);
}

// --- Named brushes ---------------------------------------------------------------

TEST_F(BrushCommands, CreateNamesACopyOfTheUserBrush)
{
    // No answer has been scripted, and the list of opened dialogs has to stay empty.
    ClickCreate();  // no brush current: no dialog
    EXPECT_TRUE(ui.modals.empty());

    StripTiles();
    NumberedMap(4, 4);
    DragOnStrip(0, 1, 1, 1);
    Create("Bridge");
    ASSERT_EQ(ui.modals, std::vector<std::string>{"Create New Brush"});
    ASSERT_EQ(Names(), "Bridge;");
    const BrushRecord* bridge = Brushes().Named()[0];
    EXPECT_EQ(Brushes().Current, bridge);
    EXPECT_EQ(CellsOf(*bridge), CellsOf(Brushes().UserBrush));
    // Equal cells at different addresses show that the new brush has its own storage, so the next
    // grab into the user brush cannot change it.
    EXPECT_NE(bridge->Cells().data(), Brushes().UserBrush.Cells().data());
    ExpectComboMirrors();
    EXPECT_EQ(form->ComboBox1->currentText(), "Bridge");
}

TEST_F(BrushCommands, CreateCopiesTheUserBrushAlsoWhenANamedBrushIsCurrent)
{
    StripTiles();
    NumberedMap(4, 4);
    DragOnStrip(0, 0, 1, 0);
    Create("A");
    // The user brush is now 3 x 2 while A stays 2 x 1, so the width of B tells which of the two
    // was copied.
    DragOnStrip(0, 0, 2, 1);  // into the user brush
    PickEntry(1);
    ASSERT_EQ(Brushes().Current, Brushes().FindNamed("A"));
    ASSERT_EQ(Brushes().FindNamed("A")->Width, 2);
    Create("B");
    const BrushRecord* b = Brushes().FindNamed("B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Brushes().Current, b);
    EXPECT_EQ(b->Width, 3);
    EXPECT_EQ(b->Height, 2);
    EXPECT_EQ(form->DrawGrid3->ColCount(), 3) << "the view shows the new brush";
    EXPECT_EQ(form->DrawGrid3->RowCount(), 2);
}

// A refused name says why and keeps the dialog open with the name selected;
// Cancel then leaves without a brush.
TEST_F(BrushCommands, CreateRefusesUserBrushTakenAndEmptyNamesSayingWhyButTellsCaseApart)
{
    StripTiles();
    NumberedMap(4, 4);
    DragOnStrip(0, 0, 0, 0);
    // The text starts with the quote that closes the name; each case puts its own beginning and
    // the name in front.
    const std::string taken = "' names a brush already.\nGive a name no brush has; letter case counts.";
    struct Case {
        const char* name;
        std::string box;  // empty: taken
    };
    // The order counts: the first Stone is accepted and so makes the second one taken, while stone
    // and STONE differ from it by case and pass.
    const Case cases[] = {
        {"Stone", ""},
        {"User Brush", "New Brush Name : 'User Brush" + taken},
        {"Stone", "New Brush Name : 'Stone" + taken},
        {"stone", ""},
        {"", "New Brush Name : the name is empty.\nGive the brush a name to keep it under in the project."},
        {"STONE", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared in each round so that boxes[0] is the message of this case. The list of dialogs
        // is not cleared and reaches six by the end.
        ui.boxes.clear();
        if (!c.box.empty())
            ui.AnswerMessage(MsgResult::Ok);
        ui.AnswerModal([&](QDialog& d) {
            auto& dialog = dynamic_cast<TDlgNewBrush&>(d);
            // The dialog is shown so that the keys reach a visible window and the check that it
            // stays open means something.
            dialog.show();
            QTest::keyClicks(dialog.Edit1, c.name);
            QTest::keyClick(dialog.Edit1, Qt::Key_Return);
            // An accepted name has already closed the dialog through Return; only a refused one
            // leaves it open and needs Cancel.
            if (!c.box.empty()) {
                EXPECT_TRUE(dialog.isVisible()) << "a refused name keeps the dialog open";
                EXPECT_EQ(dialog.focusWidget(), dialog.Edit1);
                EXPECT_EQ(dialog.Edit1->selectedText(), dialog.Edit1->text());
                dialog.CancelBtn->click();
            }
            return ResultOf(dialog);
        });
        ClickCreate();
        // Asserted because the text check below reads the first box.
        ASSERT_EQ(ui.boxes.size(), c.box.empty() ? 0u : 1u);
        if (!c.box.empty()) {
            EXPECT_EQ(ui.boxes[0].kind, MsgKind::Error);
            EXPECT_EQ(ui.boxes[0].text, c.box);
        }
    }
    EXPECT_EQ(ui.modals.size(), 6u);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"User Brush", "Stone", "stone", "STONE"}));
    ExpectComboMirrors();
}

TEST_F(BrushCommands, LongNamesAreCutTo63BytesAndComparedAsCut)
{
    StripTiles();
    NumberedMap(4, 4);
    DragOnStrip(0, 0, 0, 0);
    // With 62 bytes used, a two-byte character would end at byte 64, one too many. It is dropped
    // whole, and the xyz after it is not moved up, so 62 letters remain for both names.
    const QString a62 = QString(62, QChar('a'));
    Create(a62 + QString::fromUtf8("\xC3\xA9xyz"));  // é does not fit whole
    ui.AnswerMessage(MsgResult::Ok);                 // the same once cut: taken
    Create(a62 + QString::fromUtf8("\xC3\xBC"));
    EXPECT_EQ(Names(), std::string(62, 'a') + ";");
    ExpectComboMirrors();
}

TEST_F(BrushCommands, CancelEscapeAndAnErrorInTheDialogCreateNothing)
{
    StripTiles();
    NumberedMap(4, 4);
    DragOnStrip(0, 0, 0, 0);
    ui.AnswerModal([](QDialog& d) {
        auto& dialog = dynamic_cast<TDlgNewBrush&>(d);
        dialog.Edit1->setText("Cancelled");
        dialog.CancelBtn->click();
        return ResultOf(dialog);
    });
    ui.AnswerModal([](QDialog& d) {
        auto& dialog = dynamic_cast<TDlgNewBrush&>(d);
        dialog.show();
        QTest::keyClicks(dialog.Edit1, "Escaped");
        QTest::keyClick(dialog.Edit1, Qt::Key_Escape);
        return ResultOf(dialog);
    });
    // The body only throws, so without the written return type the lambda would be deduced to
    // return void.
    ui.AnswerModal([](QDialog& d) -> ModalResult {
        dynamic_cast<TDlgNewBrush&>(d).Edit1->setText("Failed");
        throw std::runtime_error("the dialog failed");
    });
    // Each click uses up one scripted answer, in the order they were queued: Cancel, Escape, then
    // the exception.
    for (int i = 0; i < 3; ++i)
        ClickCreate();
    EXPECT_EQ(ui.modals.size(), 3u);
    EXPECT_EQ(Brushes().Brushes, nullptr);
    EXPECT_EQ(Brushes().Current, &Brushes().UserBrush);
    EXPECT_EQ(Entries(), std::vector<std::string>{"User Brush"});
    // The fixture has no exception on record, so the one thrown in the dialog ends with the
    // command.
    EXPECT_TRUE(ui.exceptions.empty());
}

TEST_F(BrushCommands, EnterInTheNameFieldCreatesTheBrush)
{
    StripTiles();
    NumberedMap(4, 4);
    DragOnStrip(0, 0, 0, 0);
    // OK is not clicked here, so only the Return key can give the accepted result that ResultOf
    // reports.
    ui.AnswerModal([](QDialog& d) {
        auto& dialog = dynamic_cast<TDlgNewBrush&>(d);
        dialog.show();
        QTest::keyClicks(dialog.Edit1, "Typed");
        QTest::keyClick(dialog.Edit1, Qt::Key_Return);
        return ResultOf(dialog);
    });
    ClickCreate();
    EXPECT_EQ(Names(), "Typed;");
}

TEST_F(BrushCommands, TheComboBoxSwitchesBetweenBrushes)
{
    StripTiles();
    NumberedMap(4, 4);
    // A single tile, strip position 5, against the 3 x 2 block grabbed below; the size of the view
    // then tells which brush is shown.
    DragOnStrip(1, 1, 1, 1);
    Create("One");
    PickEntry(0);
    EXPECT_EQ(Brushes().Current, &Brushes().UserBrush);
    DragOnStrip(0, 0, 2, 1);
    Create("Block");

    // activated reports choices by the user only, while currentIndexChanged also reports changes
    // made by code unless signals are blocked. The end of the test relies on that difference.
    QSignalSpy picked(form->ComboBox1, &QComboBox::activated);
    QSignalSpy changed(form->ComboBox1, &QComboBox::currentIndexChanged);
    PickEntry(1);
    EXPECT_EQ(picked.count(), 1);
    EXPECT_EQ(Brushes().Current, Brushes().FindNamed("One"));
    EXPECT_EQ(form->DrawGrid3->ColCount(), 1);
    EXPECT_EQ(form->DrawGrid3->RowCount(), 1);
    EXPECT_EQ(BrushView().pixel(4, 4), TileColour(5));
    PickEntry(0);
    EXPECT_EQ(Brushes().Current, &Brushes().UserBrush);
    EXPECT_EQ(form->DrawGrid3->ColCount(), 3);
    EXPECT_EQ(form->DrawGrid3->RowCount(), 2);
    PickEntry(2);
    EXPECT_EQ(Brushes().Current, Brushes().FindNamed("Block"));
    ExpectComboMirrors();

    // Changes made by code raise no change event of the combo box.
    picked.clear();
    changed.clear();
    // From here the selected entry goes from 2 to 0 with the grab, to 3 with Create and to -1 with
    // Deselect, and none of these moves may be signalled.
    DragOnStrip(3, 2, 3, 2);
    Create("Corner");
    Brushes().Deselect();
    EXPECT_EQ(form->ComboBox1->currentIndex(), -1);
    Brushes().Clear();
    EXPECT_EQ(picked.count(), 0);
    EXPECT_EQ(changed.count(), 0);
}

// Whatever the user does, the combo box shows the current brush's entry:
// "User Brush" after a grab, the named brush after Create or a pick, none
// after the project is replaced.
TEST_F(BrushCommands, TheComboBoxShowsTheCurrentBrushAfterEveryCommand)
{
    StripTiles();
    NumberedMap(4, 4);
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* shown;
    };
    // The steps share one form and run in order: the picks need the brushes created before them,
    // and the refused Create needs "Two" to be taken already.
    const Step steps[] = {
        {"a strip click", [&] { DragOnStrip(1, 1, 1, 1); }, "User Brush"},
        {"Create", [&] { Create("One"); }, "One"},
        {"a strip drag", [&] { DragOnStrip(0, 0, 2, 1); }, "User Brush"},
        {"Create again", [&] { Create("Two"); }, "Two"},
        {"a pick of the first", [&] { PickEntry(1); }, "One"},
        {"a refused Create",
         [&] {
             ui.AnswerMessage(MsgResult::Ok);
             Create("Two");
         },
         "One"},
        {"Copy", [&] { form->MenuEditCopy->trigger(); }, "User Brush"},
        {"a pick of the second", [&] { PickEntry(2); }, "Two"},
        {"Set Collision on tiles", [&] { form->PUTSetCollision->trigger(); }, "User Brush"},
        {"a pick and Delete",
         [&] {
             PickEntry(1);
             ui.AnswerMessage(MsgResult::Yes);
             ClickDelete();
         },
         "User Brush"},
        {"Delete of the user brush", [&] { ClickDelete(); }, "User Brush"},
        {"New Project",
         [&] {
             ui.AnswerMessage(MsgResult::No);
             form->MenuFileNewProject->trigger();
         },
         ""},
    };
    // An empty string is expected after the last step because currentText is empty when no entry
    // is selected.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        ExpectComboMirrors();
        EXPECT_EQ(form->ComboBox1->currentText().toStdString(), step.shown);
    }
}

TEST_F(BrushCommands, TwoLoadedBrushesOfOneNamePickTheFirst)
{
    // What the project reader does for each stored brush, then at the end.
    Brushes().Clear();
    for (int w : {1, 2}) {
        // The brush of width w holds tile w, so the two of the same name can be told apart by
        // size.
        ASSERT_TRUE(Brushes().UserBrush.SetOwnedCells(w, 1, std::vector<MapCell>(size_t(w), MapCell{w, 0})));
        // There is still one entry per brush afterwards, although the entry is added by hand here;
        // the next test leaves this call out and finds its entries all the same.
        form->ComboBox1->addItem("Twin");
        Brushes().AddNamed("Twin");
    }
    Brushes().Deselect();
    EXPECT_EQ(Entries(), (std::vector<std::string>{"User Brush", "Twin", "Twin"}));
    EXPECT_EQ(form->ComboBox1->currentIndex(), -1);
    EXPECT_EQ(Brushes().Current, nullptr);
    const BrushRecord* first = Brushes().Named()[0];
    EXPECT_EQ(first->IsSingle, 0) << "a stored 1 x 1 brush keeps an owned array";
    EXPECT_EQ(Brushes().UserBrush.Width, 2) << "the user brush holds the last brush read";

    // The second Twin cannot be reached by its entry: the pick ends at the first one, and the
    // selection moves back from entry 2 to entry 1.
    PickEntry(2);
    EXPECT_EQ(Brushes().Current, first);
    EXPECT_EQ(form->ComboBox1->currentIndex(), 1);
}

// A project file may hold names that are no UTF-8 (a Latin-1 "été"): picking
// such a brush's entry makes that brush current all the same.
TEST_F(BrushCommands, APickFindsABrushWhoseNameIsNoUtf8)
{
    Brushes().Clear();
    // The letter t is no hex digit, so it ends the escape before it. Bytes that are not valid
    // UTF-8 become replacement characters in a QString, so the text of the entry cannot be turned
    // back into this name.
    for (const char* name : {"plain", "\xE9t\xE9"}) {
        ASSERT_TRUE(Brushes().UserBrush.SetOwnedCells(1, 1, {MapCell{1, 0}}));
        Brushes().AddNamed(name);
    }
    Brushes().Deselect();
    PickEntry(2);
    ASSERT_NE(Brushes().Current, nullptr);
    // Compares the stored bytes. ExpectComboMirrors would not do here, since it compares the entry
    // text with the name.
    EXPECT_EQ(Brushes().Current->Name, "\xE9t\xE9");
    EXPECT_EQ(form->ComboBox1->currentIndex(), 2);
}

TEST_F(BrushCommands, DeleteAsksAndRemovesTheCurrentBrush)
{
    StripTiles();
    NumberedMap(4, 4);
    DragOnStrip(0, 0, 1, 0);
    for (const char* name : {"A", "B", "C"})
        Create(name);
    PickEntry(1);
    ASSERT_EQ(Brushes().Current, Brushes().FindNamed("A"));

    // Answered No first: the box must have the right wording and buttons, and neither the list nor
    // the current brush may change.
    ui.AnswerMessage(MsgResult::No);
    ClickDelete();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Confirmation);
    EXPECT_EQ(ui.boxes[0].text, "Are you sure you wish\nto delete the current brush?");
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(Names(), "A;B;C;");
    EXPECT_EQ(Brushes().Current, Brushes().FindNamed("A"));

    ui.AnswerMessage(MsgResult::Yes);
    ClickDelete();
    EXPECT_EQ(Names(), "B;C;");
    // The user brush takes over, not the neighbour B, and the view goes back to its two columns.
    EXPECT_EQ(Brushes().Current, &Brushes().UserBrush);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"User Brush", "B", "C"}));
    EXPECT_EQ(form->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(form->DrawGrid3->ColCount(), 2) << "the view shows the user brush";
}

TEST_F(BrushCommands, DeleteWithUserBrushSelectedAsksNothing)
{
    // Covers the state before any grab, with no current brush; below, the user brush is current
    // while a named one exists. No answer is queued for either click.
    ClickDelete();  // no brush at all
    StripTiles();
    NumberedMap(4, 4);
    DragOnStrip(0, 0, 0, 0);
    Create("Kept");
    PickEntry(0);
    ClickDelete();
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(Names(), "Kept;");
    EXPECT_EQ(Brushes().Current, &Brushes().UserBrush);
    ExpectComboMirrors();
}

TEST_F(BrushCommands, ClearOfFiveLeavesNone)
{
    StripTiles();
    NumberedMap(4, 4);
    DragOnStrip(0, 0, 1, 1);
    for (const char* name : {"A", "B", "C", "D", "E"})
        Create(name);
    Brushes().Clear();
    EXPECT_EQ(Brushes().Brushes, nullptr);
    EXPECT_EQ(Brushes().Current, nullptr);
    EXPECT_TRUE(Brushes().UserBrush.IsEmpty());
    EXPECT_EQ(Entries(), std::vector<std::string>{"User Brush"});
    // The "User Brush" entry stays in the box but is not selected, because no brush is current.
    EXPECT_EQ(form->ComboBox1->currentIndex(), -1);
    const QImage shown = BrushView();
    // Pixels 4,4 and 20,20 were in the first and last cell of the 2 x 2 brush, so both show that
    // the old picture is gone.
    EXPECT_EQ(shown.pixel(4, 4), Background());
    EXPECT_EQ(shown.pixel(20, 20), Background());
}

// --- The brush view --------------------------------------------------------------

TEST_F(BrushCommands, BrushViewScaledTogglesThroughTheMenuItem)
{
    // Triggering a checkable action flips its check mark, so the command has to put it back when
    // there is no tile set.
    form->MenuViewBrushScaled->trigger();
    EXPECT_TRUE(form->MenuViewBrushScaled->isChecked()) << "no tile set: nothing changes";
    EXPECT_EQ(form->DrawGrid3->DefaultColWidth(), 8);

    StripTiles();
    NumberedMap(4, 4);
    DragOnStrip(0, 0, 2, 1);
    ASSERT_EQ(form->DrawGrid3->DefaultColWidth(), 16);
    form->MenuViewBrushScaled->trigger();
    EXPECT_FALSE(form->MenuViewBrushScaled->isChecked());
    EXPECT_EQ(form->DrawGrid3->DefaultColWidth(), 8);
    EXPECT_EQ(form->DrawGrid3->DefaultRowHeight(), 8);
    EXPECT_EQ(form->DrawGrid3->ColCount(), 3);
    QImage shown = BrushView();
    // With cells of 8 pixels, pixel 12,12 is in column 1, row 1, which is strip position 5. Pixel
    // 26,2 on the next line is past the third column, which ends at 24.
    EXPECT_EQ(shown.pixel(8 + 4, 8 + 4), TileColour(5));
    EXPECT_EQ(shown.pixel(3 * 8 + 2, 2), Background());
    form->MenuViewBrushScaled->trigger();
    EXPECT_TRUE(form->MenuViewBrushScaled->isChecked());
    EXPECT_EQ(form->DrawGrid3->DefaultColWidth(), 16);

    // A grab while unscaled gives cells of twice the tile size again, each
    // tile in the top-left quarter; toggling twice makes them agree.
    form->MenuViewBrushScaled->trigger();
    // The grab sets the cell size to 16 but leaves the menu item unchecked, so each tile is still
    // drawn 8 pixels wide.
    DragOnStrip(1, 1, 2, 2);
    EXPECT_FALSE(form->MenuViewBrushScaled->isChecked());
    EXPECT_EQ(form->DrawGrid3->DefaultColWidth(), 16);
    shown = BrushView();
    // Pixel 2,2 is inside the small tile and 12,12 outside it but in the same cell. The cell at
    // column 1, row 1 holds strip position 10.
    EXPECT_EQ(shown.pixel(2, 2), TileColour(5));
    EXPECT_EQ(shown.pixel(12, 12), Background());
    EXPECT_EQ(shown.pixel(16 + 2, 16 + 2), TileColour(10));
    EXPECT_EQ(shown.pixel(16 + 12, 16 + 2), Background());
    // The item is checked now and the cells stay at 16, so the tile fills its cell and covers
    // pixel 12,12, which was background before.
    form->MenuViewBrushScaled->trigger();
    EXPECT_EQ(BrushView().pixel(12, 12), TileColour(5));
    form->MenuViewBrushScaled->trigger();
    EXPECT_EQ(form->DrawGrid3->DefaultColWidth(), 8);
    EXPECT_EQ(BrushView().pixel(8 + 2, 2), TileColour(6));
}

TEST_F(BrushCommands, BrushViewDrawsNothingWithoutATileSet)
{
    NumberedMap(4, 4);
    form->DrawGrid1->SetSelection({1, 1, 2, 2});
    form->MenuEditCopy->trigger();
    ASSERT_EQ(Brushes().Current, &Brushes().UserBrush);
    const QImage shown = BrushView();
    // A step of 3 pixels is smaller than a tile, so no cell could be drawn between the probes.
    // ASSERT stops at the first wrong pixel instead of reporting hundreds.
    for (int y = 0; y < shown.height(); y += 3)
        for (int x = 0; x < shown.width(); x += 3)
            ASSERT_EQ(shown.pixel(x, y), Background()) << x << "," << y;
}
