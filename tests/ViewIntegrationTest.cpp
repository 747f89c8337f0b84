// The map view and the tile strip driven through the real commands: tile
// sets cut from bitmaps, maps made through the New Map dialog, tabs picked
// with the mouse.

#include "dialogs/NewMap.h"
#include "dialogs/NewTileset.h"
#include "editor/Map.h"
#include "editor/Project.h"
#include "editor/Tile.h"
#include "support/Fixtures.h"
#include "support/Records.h"
#include "widgets/Controls.h"
#include "widgets/PageControl.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

namespace {

// Drives the main form with a project open and shown, using menu actions and mouse clicks rather
// than calls into the model. The helpers answer the modal dialogs, so each test can build its tile
// sets and maps in a line apiece.
class ViewIntegration : public FormTest {
protected:
    // The base class goes first because form is used right after it. Handling the pending events
    // lets the window settle at its size before a test clicks on it or measures it.
    void SetUp() override
    {
        FormTest::SetUp();
        NewProject();
        form->resize(900, 700);
        form->show();
        QApplication::processEvents();
    }

    // A tile set of one tileSize x tileSize tile filled with palette index 1
    // in colour rgb, made through New TileSet.
    void NewTileSet(const std::string& name, int tileSize, uint32_t rgb)
    {
        // Every pixel has index 1, so the tile shows rgb, while index 0 stays black and would be
        // noticed if drawn instead.
        BmpSpec bmp;
        bmp.width = bmp.height = tileSize;
        bmp.palette = {0x000000, rgb};
        bmp.pixels.assign(size_t(tileSize * tileSize), 1);
        const std::string path = cwd.File(name + ".bmp");
        WriteFile(path, MakeBmp(bmp));
        // The answer has to be registered before the menu action is triggered, because the action
        // opens the dialog. The cast to a reference throws if some other dialog appears.
        ui.AnswerModal([=](QDialog& d) {
            auto& dialog = dynamic_cast<TDialogNewTileset&>(d);
            dialog.Edit0->setText(QString::fromStdString(name));
            dialog.Edit1->setText(QString::number(tileSize));
            dialog.Edit2->setText(QString::number(tileSize));
            dialog.Edit3->setText(QString::fromStdString(path));
            return ModalResult::Ok;
        });
        form->MenuFileNewTileSet->trigger();
    }

    void NewMap(int width, int height)
    {
        // Only the two size fields are filled in; the other fields keep what the dialog offers.
        ui.AnswerModal([=](QDialog& d) {
            auto& dialog = dynamic_cast<TDlgNewMap&>(d);
            dialog.Edit2->setText(QString::number(width));
            dialog.Edit3->setText(QString::number(height));
            return ModalResult::Ok;
        });
        form->MenuFileNewMap->trigger();
    }

    // Clicking the middle of the tab takes the same way through the tab bar as a user's click,
    // which setting the index directly would not.
    static void PickTab(::PageControl* pages, int index)
    {
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(index).center());
    }

    // The colour the map grid shows in the middle of map cell (0, 0), with
    // the selection elsewhere so no marquee crosses it.
    QRgb FirstCellColour()
    {
        form->DrawGrid1->SetSelection({3, 3, 3, 3});
        const QImage image = RenderGrid(*form->DrawGrid1, 200, 200);
        // Grid cell (1, 1) is map cell (0, 0), because the grid has one extra column and row in
        // front of the map.
        const Rect cell = form->DrawGrid1->CellRect(1, 1);
        return image.pixel(cell.left + cell.Width() / 2, cell.top + cell.Height() / 2);
    }
};

} // namespace

TEST_F(ViewIntegration, PickingAMapTabShowsThatMapAndKeepsZoomAndOptions)
{
    NewMap(10, 6);
    NewMap(20, 4);
    MapRecord* first = form->Maps->First.get();
    // The map made last is the current one, so picking tab 0 below is a real change.
    ASSERT_NE(form->Maps->Current, first);
    form->MenuViewZoomIn->trigger();
    form->MenuViewZoomIn->trigger();
    form->MenuViewMapGrid->trigger();
    form->MenuViewMapGuide->trigger();

    PickTab(form->PageControl, 0);
    EXPECT_EQ(form->Maps->Current, first);
    // One grid serves both maps and moves into the tab that is picked.
    EXPECT_EQ(ContainerOf(form->DrawGrid1), first->Tab);
    // Ten map columns and the extra one; the rows follow in the same way, 6 + 1 = 7.
    EXPECT_EQ(form->DrawGrid1->ColCount(), 11);
    EXPECT_EQ(form->DrawGrid1->RowCount(), 7);
    EXPECT_EQ(form->Zoom, 5);
    // A cell is 8 pixels times the zoom of 5, reached from 3 by zooming in twice.
    EXPECT_EQ(form->DrawGrid1->DefaultColWidth(), 40);
    EXPECT_EQ(form->DrawGrid1->GridLineWidth(), 1);
    EXPECT_TRUE(form->MenuViewMapGrid->isChecked());
    EXPECT_FALSE(form->MenuViewMapGuide->isChecked());
    EXPECT_TRUE(form->MenuViewMapBorder->isChecked());

    PickTab(form->PageControl, 1);
    EXPECT_EQ(form->Maps->Current, first->Next.get());
    EXPECT_EQ(form->DrawGrid1->ColCount(), 21);
    EXPECT_EQ(form->DrawGrid1->RowCount(), 5);
    EXPECT_EQ(form->Zoom, 5);
}

TEST_F(ViewIntegration, PickingATileSetTabRedrawsTheMapWithItsImages)
{
    NewTileSet("red", 8, 0xFF0000);
    NewTileSet("green", 8, 0x00FF00);
    NewMap(4, 4);
    // The tile set made last is in use, so the map starts out green.
    EXPECT_EQ(FirstCellColour(), qRgb(0, 255, 0));
    PickTab(form->PageControlTiles, 0);
    EXPECT_EQ(form->Tiles->Current, form->Tiles->First.get());
    EXPECT_EQ(ContainerOf(form->DrawGrid2), form->Tiles->First->Tab);
    EXPECT_EQ(FirstCellColour(), qRgb(255, 0, 0));
    PickTab(form->PageControlTiles, 1);
    EXPECT_EQ(FirstCellColour(), qRgb(0, 255, 0));
}

// A real tab pick repaints the map grid: its cells are drawn again, not
// only when a test asks for a picture.
TEST_F(ViewIntegration, PickingATileSetTabRepaintsTheMapGrid)
{
    NewTileSet("red", 8, 0xFF0000);
    NewTileSet("green", 8, 0x00FF00);
    NewMap(4, 4);
    // Paints still waiting from the setup are finished first, so that the counter sees only what
    // the tab pick causes.
    SettlePainting();
    int drawn = 0;
    const auto draw = form->DrawGrid1->OnDrawCell;
    // The wrapper counts and then passes the call on to the saved handler, so the grid is still
    // drawn as usual.
    form->DrawGrid1->OnDrawCell = [&](int c, int r, const Rect& rect, GridDrawState s) {
        ++drawn;
        draw(c, r, rect, s);
    };
    PickTab(form->PageControlTiles, 0);
    SettlePainting();
    EXPECT_EQ(form->Tiles->Current, form->Tiles->First.get());
    EXPECT_GT(drawn, 0);
}

TEST_F(ViewIntegration, TheStripTakesTheCellSizeOfTheTileSetItShows)
{
    NewTileSet("small", 8, 0x112233);
    // 8 pixels at the initial zoom of 3 give 24; the 16 pixel tiles below give 48.
    EXPECT_EQ(form->DrawGrid2->DefaultColWidth(), 24);
    // The panel is 50 pixels higher than a strip cell: 24 + 50 = 74 here, and 48 + 50 = 98 for the
    // large tiles.
    EXPECT_EQ(Height(form->PanelBottom), 74);
    NewTileSet("large", 16, 0x445566);
    EXPECT_EQ(form->DrawGrid2->DefaultColWidth(), 48);
    PickTab(form->PageControlTiles, 0);
    EXPECT_EQ(form->Tiles->Current->TileWidth, 8);
    EXPECT_EQ(form->DrawGrid2->DefaultColWidth(), 24);
    EXPECT_EQ(form->DrawGrid2->DefaultRowHeight(), 24);
    EXPECT_EQ(Height(form->PanelBottom), 74);
    PickTab(form->PageControlTiles, 1);
    EXPECT_EQ(form->DrawGrid2->DefaultColWidth(), 48);
    EXPECT_EQ(form->DrawGrid2->DefaultRowHeight(), 48);
    EXPECT_EQ(Height(form->PanelBottom), 98);
}

TEST_F(ViewIntegration, ShortcutsActOnlyWhileTheirItemIsReachable)
{
    // SetUp has already opened a project, so the form is torn down and a new one made to get the
    // state without a project.
    FormTest::TearDown();
    form = std::make_unique<TKaroForm>();
    form->show();
    form->activateWindow();
    // Key shortcuts reach only the active window, so the test stops here if activation does not
    // happen.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_Insert);
    EXPECT_EQ(form->Zoom, 3) << "the View menu is disabled without a project";
    NewProject();
    QTest::keyClick(form.get(), Qt::Key_Insert);
    EXPECT_EQ(form->Zoom, 4);
    QTest::keyClick(form.get(), Qt::Key_Delete);
    QTest::keyClick(form.get(), Qt::Key_Delete);
    // Insert took the zoom from 3 to 4, and two presses of Delete bring it down to 2.
    EXPECT_EQ(form->Zoom, 2);
}
