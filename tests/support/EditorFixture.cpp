/*
 * Drives the editor's main window as a user would, with synthetic mouse and key events sent to the
 * grids. Setup leaves the window active and the cursor parked, then a test adds tiles or a map and
 * acts on them. Grid helpers turn a cell into a pixel through one shared lookup, so a cell has to
 * be in view before it can be clicked. Pending events are processed after the window or its
 * contents change, so that the grids have caught up before a test measures them.
 */
#include "support/EditorFixture.h"

#include "editor/Map.h"
#include "editor/Project.h"
#include "editor/Tile.h"
#include "support/Records.h"
#include "widgets/Controls.h"
#include "widgets/DrawGrid.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QTest>

void EditorTest::SetUp()
{
    FormTest::SetUp();
    NewProject();
    form->resize(900, 700);
    form->show();
    form->activateWindow();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test sends keys to an
    // inactive window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // A hover moves the cursor, and a move to where it already is raises no
    // event: start every test from the same place, away from the grids.
    QCursor::setPos(form->mapToGlobal(QPoint(1, 1)));
    QApplication::processEvents();
}

TileSetRecord& EditorTest::StripTiles()
{
    TestTileSet tileSet;
    tileSet.palette = TestPalette();
    tileSet.across = TilesAcross;
    tileSet.down = TilesDown;
    // Tile t is 64 pixels of colour 10 + t, so the 12 tiles use colours 10 to 21 and a pixel tells
    // which tile it came from.
    for (int t = 0; t < TilesAcross * TilesDown; ++t)
        tileSet.tiles.push_back(std::vector<uint8_t>(64, uint8_t(10 + t)));
    TileSetRecord& added = AddTestTileSet(*form, tileSet);
    // Room for every row of the strip, as creating the tile set gives.
    SetHeight(form->PanelBottom, 3 * 8 * TilesDown + 50);
    QApplication::processEvents();
    return added;
}

MapRecord& EditorTest::NumberedMap(int width, int height)
{
    std::vector<MapCell> cells;
    // The tile number gives the position away: in a map 5 wide, tile 107 is cell 7, column 2 of
    // row 1.
    for (int i = 0; i < width * height; ++i)
        cells.push_back({100 + i, 0});
    MapRecord& map = AddTestMap(*form, width, height, cells);
    QApplication::processEvents();
    return map;
}

QPoint EditorTest::Centre(DrawGrid& grid, int col, int row)
{
    const Rect cell = grid.CellRect(col, row);
    // This check does not stop the test; the point is still returned and the failure names the
    // cell.
    EXPECT_GT(cell.Width(), 0) << "cell " << col << "," << row << " is not in view";
    return {cell.left + cell.Width() / 2, cell.top + cell.Height() / 2};
}

void EditorTest::DragOnStrip(int c0, int r0, int c1, int r1, Qt::MouseButton button)
{
    DrawGrid& strip = *form->DrawGrid2;
    const QPoint from = Centre(strip, c0, r0), to = Centre(strip, c1, r1);
    QTest::mousePress(strip.viewport(), button, {}, from);
    // A drag within one cell is a plain click, with no move between press and release.
    if (to != from)
        QTest::mouseMove(strip.viewport(), to);
    QTest::mouseRelease(strip.viewport(), button, {}, to);
}

void EditorTest::Hover(int col, int row)
{
    QTest::mouseMove(form->DrawGrid1->viewport(), Centre(*form->DrawGrid1, col, row));
}

void EditorTest::Press(int col, int row, Qt::MouseButton button)
{
    QTest::mousePress(form->DrawGrid1->viewport(), button, {}, Centre(*form->DrawGrid1, col, row));
}

void EditorTest::MoveTo(int col, int row) { Hover(col, row); }

void EditorTest::Release(int col, int row, Qt::MouseButton button)
{
    QTest::mouseRelease(form->DrawGrid1->viewport(), button, {}, Centre(*form->DrawGrid1, col, row));
}

void EditorTest::PickFromMapPopup(int col, int row, QAction* item)
{
    // The answer is set up before the click, because the menu opens while the click is being
    // delivered.
    ui.AnswerPopup([this, item](QMenu& menu) {
        EXPECT_EQ(&menu, form->PUMap);
        item->trigger();
    });
    Press(col, row, Qt::RightButton);
    Release(col, row, Qt::RightButton);
}

void EditorTest::Key(int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(form->DrawGrid1, Qt::Key(key), modifiers);
}

void EditorTest::SetBlockSelect(bool on)
{
    // Triggering the button flips its state, so it is done only when the state differs from the
    // one asked for.
    if (form->ButtonBrushSelOn->isChecked() != on)
        form->ButtonBrushSelOn->trigger();
    ASSERT_EQ(form->ButtonBrushSelOn->isChecked(), on);
}

void EditorTest::SelectBlock(int c0, int r0, int c1, int r1)
{
    SetBlockSelect(true);
    Press(c0, r0);
    MoveTo(c1, r1);
    Release(c1, r1);
}

MapCell& EditorTest::At(int c, int r)
{
    MapRecord& map = *form->Maps->Current;
    // Cells lie row by row: column 2 of row 1 in a map 5 wide is index 7. A current map must
    // exist, and c and r must lie inside it, as nothing here checks them. The reference lets a
    // test change the cell too.
    return map.Cells[size_t(r * map.Width + c)];
}
