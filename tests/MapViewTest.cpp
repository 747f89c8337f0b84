/*
 * Drives the form's map grid through menu actions, buttons and mouse events and reads the outcome
 * back from the form, the grid and, for the grid lines, a rendered picture. The fixture opens a
 * project before each test; a test adds a tile set or a map itself when it needs one. Marks, zoom
 * and scroll position carry over from step to step within a test, so the order of the triggers
 * matters. The wheel test swaps in a fresh form, because it has to begin without a project.
 */
#include "editor/Map.h"
#include "support/Fixtures.h"
#include "support/Records.h"

#include "widgets/DrawGrid.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWheelEvent>
#include <utility>

namespace {

class MapView : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        NewProject();
    }

    // The default width of a map cell in screen pixels, 8 times the zoom: zoom 3 gives 24 and zoom
    // 8 gives 64.
    int CellSize() const { return form->DrawGrid1->DefaultColWidth(); }

    // A tile set of one tile in a single colour (palette index 9).
    void OneTileSet()
    {
        TestTileSet tileSet;
        tileSet.palette = TestPalette();
        tileSet.tiles = {std::vector<uint8_t>(64, 9)};
        AddTestTileSet(*form, tileSet);
    }
};

} // namespace

TEST_F(MapView, ZoomStepsStopAtOneAndEight)
{
    ASSERT_EQ(form->Zoom, 3);
    EXPECT_EQ(form->StatusZoom->text(), "Zoom 3x (24 pixels a cell)");
    // Five steps go from 3 to 8, the upper limit; the button's further step must then change
    // nothing.
    for (int i = 0; i < 5; ++i)
        form->MenuViewZoomIn->trigger();
    EXPECT_EQ(form->Zoom, 8);
    EXPECT_EQ(CellSize(), 64);
    EXPECT_EQ(form->DrawGrid1->DefaultRowHeight(), 64);
    form->ButtonZoomIn->trigger();
    EXPECT_EQ(form->Zoom, 8);
    EXPECT_EQ(form->StatusZoom->text(), "Zoom 8x (64 pixels a cell)");
    EXPECT_TRUE(form->StatusZoom->isVisibleTo(form.get()));

    for (int i = 0; i < 7; ++i)
        form->MenuViewZoomOut->trigger();
    EXPECT_EQ(form->Zoom, 1);
    EXPECT_EQ(CellSize(), 8);
    form->ButtonZoomOut->trigger();
    EXPECT_EQ(form->Zoom, 1);

    for (int start : {1, 5, 8}) {
        form->Zoom = start;
        form->ApplyZoom();
        form->MenuViewZoomActual->trigger();
        EXPECT_EQ(form->Zoom, 1);
        EXPECT_EQ(CellSize(), 8);
        EXPECT_EQ(form->DrawGrid1->DefaultRowHeight(), 8);
        EXPECT_EQ(form->StatusZoom->text(), "Zoom 1x (8 pixels a cell)");
    }
}

TEST_F(MapView, MapBorderWithoutAMapKeepsItsCheckMark)
{
    for (bool checked : {true, false}) {
        // setChecked does not emit triggered, so each round starts from a chosen mark and only
        // trigger() runs the command. Trying both marks catches a command that forces one of them.
        form->MenuViewMapBorder->setChecked(checked);
        form->MenuViewMapBorder->trigger();
        EXPECT_EQ(form->MenuViewMapBorder->isChecked(), checked);
    }
}

TEST_F(MapView, MapBorderAddsANumberedColumnAndRow)
{
    AddTestMap(*form, 10, 6);
    DrawGrid* grid = form->DrawGrid1;
    ASSERT_TRUE(form->MenuViewMapBorder->isChecked());
    EXPECT_EQ(grid->ColCount(), 11);
    EXPECT_EQ(grid->RowCount(), 7);
    // Column 0 is the border and has no map cell. Inside, the index is (row - 1) * 10 + (col - 1),
    // so (10, 6) gives 50 + 9 = 59.
    EXPECT_EQ(form->CellIndex(0, 3), -1);
    EXPECT_EQ(form->CellIndex(1, 1), 0);
    EXPECT_EQ(form->CellIndex(10, 6), 59);

    form->MenuViewMapBorder->trigger();
    EXPECT_FALSE(form->MenuViewMapBorder->isChecked());
    EXPECT_EQ(grid->ColCount(), 10);
    EXPECT_EQ(grid->RowCount(), 6);
    EXPECT_EQ(grid->FixedCols(), 0);
    EXPECT_EQ(grid->FixedRows(), 0);
    // Without the border nothing is subtracted: (9, 5) gives 5 * 10 + 9 = 59, the same last cell.
    EXPECT_EQ(form->CellIndex(0, 0), 0);
    EXPECT_EQ(form->CellIndex(9, 5), 59);

    form->MenuViewMapBorder->trigger();
    EXPECT_EQ(grid->ColCount(), 11);
    EXPECT_EQ(grid->FixedCols(), 1);
    EXPECT_EQ(grid->FixedRows(), 1);
}

TEST_F(MapView, MapGridSeparatesEightPixelCellsByOnePixelLinesAtZoomOne)
{
    // With the border off the first cell starts at pixel 0, which the pixel positions below rely
    // on.
    form->MenuViewMapBorder->setChecked(false);
    form->MenuViewMapGuide->setChecked(false);
    OneTileSet();
    AddTestMap(*form, 8, 8);
    form->MenuViewZoomActual->trigger();
    form->MenuViewMapGrid->trigger();
    ASSERT_TRUE(form->MenuViewMapGrid->isChecked());
    EXPECT_EQ(form->DrawGrid1->GridLineWidth(), 1);

    const QImage got = RenderGrid(*form->DrawGrid1, 100, 100);
    const QRgb tile = TestPalette()[9].ToRgb() | 0xFF000000;
    const QRgb line = got.pixel(8, 3);
    EXPECT_NE(line, tile);
    EXPECT_NE(line, form->DrawGrid1->Color().rgb());
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        // A cell and its line take 9 pixels: cell 7 covers 63 to 70 and its line is at 71. The
        // grid thus ends before 72, and x = 80 below shows the background.
        const int start = 9 * k;
        EXPECT_EQ(got.pixel(start, 4), tile);
        EXPECT_EQ(got.pixel(start + 7, 4), tile);
        EXPECT_EQ(got.pixel(start + 8, 4), line);
        EXPECT_EQ(got.pixel(4, start + 8), line);
    }
    EXPECT_EQ(got.pixel(80, 4), form->DrawGrid1->Color().rgb());

    form->MenuViewMapGrid->trigger();
    EXPECT_FALSE(form->MenuViewMapGrid->isChecked());
    EXPECT_EQ(form->DrawGrid1->GridLineWidth(), 0);
    EXPECT_EQ(RenderGrid(*form->DrawGrid1, 100, 100).pixel(8, 3), tile);
}

TEST_F(MapView, MapGuideTogglesOnce)
{
    ASSERT_TRUE(form->MenuViewMapGuide->isChecked());
    // A mark flipped twice by one trigger would end where it began.
    form->MenuViewMapGuide->trigger();
    EXPECT_FALSE(form->MenuViewMapGuide->isChecked());
    form->MenuViewMapGuide->trigger();
    EXPECT_TRUE(form->MenuViewMapGuide->isChecked());
}

// The click alone: with no current map the release over the strip grabs
// nothing, so nothing else can change the cursor.
TEST_F(MapView, ClickOnTheStripLeavesBlockSelectAndKeepsTheMapCursor)
{
    // No map: no grab follows the release, which would set the cursor.
    OneTileSet();
    ASSERT_EQ(form->Maps->Current, nullptr);
    form->MenuEditMapBlock->setChecked(true);
    form->ButtonBrushSelOn->setChecked(true);
    // A cursor chosen to be recognised afterwards: it must survive the click.
    form->DrawGrid1->viewport()->setCursor(Qt::SizeAllCursor);

    QTest::mouseClick(form->DrawGrid2->viewport(), Qt::LeftButton, {}, QPoint(5, 5));

    EXPECT_FALSE(form->MenuEditMapBlock->isChecked());
    EXPECT_FALSE(form->ButtonBrushSelOn->isChecked());
    EXPECT_EQ(form->DrawGrid1->viewport()->cursor().shape(), Qt::SizeAllCursor);
}

// Ctrl + wheel over the map steps the zoom as Zoom In and Zoom Out do, also
// only while the View menu is reachable, about the cell under the mouse,
// which stays under it; the plain wheel scrolls the map.
TEST_F(MapView, CtrlWheelOverTheMapZoomsAndThePlainWheelScrolls)
{
    // SetUp has already opened a project, so the form is replaced by one without. GoogleTest still
    // calls TearDown again after the test body.
    FormTest::TearDown();
    form = std::make_unique<TKaroForm>();
    OneTileSet();
    AddTestMap(*form, 64, 64);
    form->setWindowState(Qt::WindowNoState);
    form->resize(700, 500);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QWidget* viewport = form->DrawGrid1->viewport();
    const QPoint at(viewport->width() / 3, viewport->height() / 2);
    // A delta of 120 is one notch of a common wheel, so -240 is two notches back.
    const auto turn = [viewport, at](int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    };

    DrawGrid* grid = form->DrawGrid1;
    const auto under = [grid, at] {
        int col, row;
        grid->MouseToCell(at.x(), at.y(), col, row);
        return std::pair(col, row);
    };

    turn(120, Qt::ControlModifier);
    EXPECT_EQ(form->Zoom, 3) << "the View menu is disabled without a project";
    NewProject();
    // Zooming out about the mouse lowers the left column and top row, which cannot go below 0, so
    // the map starts well away from its corner.
    grid->SetLeftCol(20);
    grid->SetTopRow(24);
    const std::pair<int, int> anchor = under();
    turn(120, Qt::ControlModifier);
    EXPECT_EQ(form->Zoom, 4);
    EXPECT_EQ(CellSize(), 32);
    EXPECT_EQ(under(), anchor);
    turn(-240, Qt::ControlModifier);
    EXPECT_EQ(form->Zoom, 2);
    EXPECT_EQ(under(), anchor);
    // A wheel that turns in parts steps once the parts make a whole step.
    turn(60, Qt::ControlModifier);
    EXPECT_EQ(form->Zoom, 2);
    turn(60, Qt::ControlModifier);
    EXPECT_EQ(form->Zoom, 3);
    // Five notches reach 8; the three left over must move neither the zoom nor the cell under the
    // mouse.
    for (int i = 0; i < 8; ++i)
        turn(120, Qt::ControlModifier);
    EXPECT_EQ(form->Zoom, 8);
    EXPECT_EQ(under(), anchor);
    EXPECT_GT(grid->LeftCol(), 20) << "the map scrolled to keep the cell under the mouse";

    const int top = grid->TopRow();
    turn(-120, Qt::NoModifier);
    EXPECT_GT(grid->TopRow(), top);
    EXPECT_EQ(form->Zoom, 8);
}
