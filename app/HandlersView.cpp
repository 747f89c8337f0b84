/*
 * Keeps the view options and draws the map grid. Most of the options live in the ticks of their
 * menu items, which the click handlers flip by hand and the two settings functions read and write
 * as one record; the zoom is a number of its own. The cell functions at the end look up a grid
 * position with CellIndex, where -1 means that it is no map cell.
 */
#include "app/KaroForm.h"

#include "editor/Map.h"
#include "editor/Tile.h"
#include "widgets/PageControl.h"

#include <QAction>
#include <QCheckBox>

void TKaroForm::MenuViewZoomActualClick()
{
    Zoom = 1;
    ApplyZoom();
}

void TKaroForm::MenuViewZoomInClick()
{
    // Zoom stays within 1 to 8; at either end the command does nothing.
    if (Zoom < 8) {
        ++Zoom;
        ApplyZoom();
    }
}

void TKaroForm::MenuViewZoomOutClick()
{
    if (Zoom > 1) {
        --Zoom;
        ApplyZoom();
    }
}

void TKaroForm::DrawGrid1CtrlWheel(int step, int x, int y)
{
    int col, row;
    // Looked up before zooming, because the same mouse position falls on another cell once the
    // sizes change.
    DrawGrid1->MouseToCell(x, y, col, row);
    // Through the commands, so the wheel zooms exactly when their short-cuts
    // would: not while the View menu is disabled.
    const int before = Zoom;
    (step > 0 ? MenuViewZoomIn : MenuViewZoomOut)->trigger();
    // At a limit or with the command disabled the zoom is unchanged, and the map must not scroll.
    if (Zoom != before)
        DrawGrid1->ScrollCellUnder(col, row, x, y);
}

void TKaroForm::MenuViewMapGuideClick()
{
    MenuViewMapGuide->setChecked(!MenuViewMapGuide->isChecked());
    DrawGrid1->Repaint();
}

void TKaroForm::MenuViewMapGridClick()
{
    MenuViewMapGrid->setChecked(!MenuViewMapGrid->isChecked());
    DrawGrid1->SetGridLineWidth(MenuViewMapGrid->isChecked() ? 1 : 0);
    DrawGrid1->Invalidate();
}

void TKaroForm::MenuViewMapBorderClick()
{
    const MapRecord* map = Maps->Current;
    if (!map)
        return;
    MenuViewMapBorder->setChecked(!MenuViewMapBorder->isChecked());
    Maps->SizeGrid(*map);
    DrawGrid1->Invalidate();
}

ViewSettings TKaroForm::CurrentViewSettings() const
{
    // The values are matched by position, so their order must follow the fields of ViewSettings;
    // two swapped flags would still compile.
    return {Zoom,
            MenuViewMapGuide->isChecked(),
            MenuViewMapGrid->isChecked(),
            MenuViewMapBorder->isChecked(),
            MenuViewCollision->isChecked(),
            MenuViewShowDups->isChecked(),
            MenuViewBrushScaled->isChecked()};
}

// Also right with a map or a tile set shown already: the grids take the
// sizes the options give them.
void TKaroForm::ApplyViewSettings(const ViewSettings& view)
{
    Zoom = view.Zoom;
    ApplyZoom();
    MenuViewMapGuide->setChecked(view.MapGuide);
    MenuViewMapGrid->setChecked(view.MapGrid);
    DrawGrid1->SetGridLineWidth(view.MapGrid ? 1 : 0);
    MenuViewMapBorder->setChecked(view.MapBorder);
    if (const MapRecord* map = Maps->Current)
        Maps->SizeGrid(*map);
    // Both ticks are set directly, as MenuViewCollisionClick would flip the state instead of
    // taking the given one.
    MenuViewCollision->setChecked(view.CollisionVisible);
    CheckBoxViewCollision->setChecked(view.CollisionVisible);
    MenuViewShowDups->setChecked(view.ShowDuplicateTiles);
    MenuViewBrushScaled->setChecked(view.BrushViewScaled);
    if (const TileSetRecord* tiles = Tiles->Current) {
        const int factor = view.BrushViewScaled ? 2 : 1;
        DrawGrid3->SetDefaultColWidth(factor * tiles->TileWidth);
        DrawGrid3->SetDefaultRowHeight(factor * tiles->TileHeight);
    }
    DrawGrid1->Invalidate();
    DrawGrid2->Invalidate();
    DrawGrid3->Invalidate();
}

void TKaroForm::PageControlChange() { Maps->ShowMap(PageControl->ActivePage(), nullptr); }

void TKaroForm::DrawGrid1DrawCell(int col, int row, const Rect& rect, GridDrawState state)
{
    const MapRecord* map = Maps->Current;
    if (!Tiles->Current || !map)
        return;
    const int i = CellIndex(col, row);
    if (i != -1) {
        DrawTileCell(DrawGrid1, &map->Cells[size_t(i)], -1, rect, state);
        return;
    }
    // Grid counts follow the current map, so a cell that is no map cell is
    // a border cell; anything else shows no cell at all.
    if (!state.fixed)
        return;
    // The corner gets no number, the left column its row and the top row its column: column 0, row
    // 5 shows 5, and column 7, row 0 shows 7.
    const int label = col == 0 && row == 0 ? -1 : col == 0 ? row : col;
    DrawTileCell(DrawGrid1, nullptr, label, rect, state);
}

// Must agree with DrawGrid1DrawCell about what gets painted: a position that is neither a map cell
// nor fixed is left undrawn there, so the answer here is false.
bool TKaroForm::DrawGrid1CellOpaque(int col, int row)
{
    const MapRecord* map = Maps->Current;
    if (!map || !GridTileSet(DrawGrid1))
        return false;
    const bool fixed = col < DrawGrid1->FixedCols() || row < DrawGrid1->FixedRows();
    const int i = CellIndex(col, row);
    if (i == -1)
        return fixed;
    return DrawTileCellCovers(&map->Cells[size_t(i)], fixed);
}

void TKaroForm::MenuViewPreviewClick() { PreviewOnGba(this, Preview); }
