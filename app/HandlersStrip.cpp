/*
 * Lets the tile strip drive the rest of the window: a new page changes the tile set, a click
 * leaves block-select mode, and releasing the mouse over it grabs a brush if there is a map.
 */
#include "app/KaroForm.h"

#include "editor/Brush.h"
#include "editor/Map.h"
#include "editor/Tile.h"
#include "widgets/PageControl.h"

#include <QAction>

void TKaroForm::PageControlTilesChange()
{
    Tiles->ShowTileSet(PageControlTiles->ActivePage(), nullptr);
    // Every map is drawn with the current tile set's images.
    DrawGrid1->Invalidate();
}

void TKaroForm::DrawGrid2Click()
{
    MenuEditMapBlock->setChecked(false);
    ButtonBrushSelOn->setChecked(false);
}

void TKaroForm::DrawGrid2MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    if (Maps->Current)
        Brushes->Grab(DrawGrid2);
}

void TKaroForm::DrawGrid2DrawCell(int col, int row, const Rect& rect, GridDrawState state)
{
    const TileSetRecord* set = Tiles->Current;
    if (!set || set->Cells.empty() || col < 0 || row < 0 || col >= set->TilesAcross || row >= set->TilesDown)
        return;
    // Cells are stored row by row: with 16 tiles across, column 3 of row 2 is cell 35.
    const size_t i = size_t(row) * size_t(set->TilesAcross) + size_t(col);
    if (i >= set->Cells.size())
        return;
    DrawTileCell(DrawGrid2, &set->Cells[i], 0, rect, state);
}
