#include "app/KaroForm.h"

#include "editor/Map.h"
#include "editor/Tile.h"
#include "widgets/PageControl.h"

#include <QAction>

void TKaroForm::MenuViewZoomActualClick()
{
    Zoom = 1;
    ApplyZoom();
}

void TKaroForm::MenuViewZoomInClick()
{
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

void TKaroForm::DrawGrid1CtrlWheel(int step)
{
    // Through the commands, so the wheel zooms exactly when their short-cuts
    // would: not while the View menu is disabled.
    (step > 0 ? MenuViewZoomIn : MenuViewZoomOut)->trigger();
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
    const int label = col == 0 && row == 0 ? -1 : col == 0 ? row : col;
    DrawTileCell(DrawGrid1, nullptr, label, rect, state);
}

bool TKaroForm::DrawGrid1CellOpaque(int col, int row)
{
    const MapRecord* map = Maps->Current;
    if (!Tiles->Current || !map)
        return false;
    const bool fixed = col < DrawGrid1->FixedCols() || row < DrawGrid1->FixedRows();
    const int i = CellIndex(col, row);
    if (i == -1)
        return fixed;
    return DrawTileCellCovers(&map->Cells[size_t(i)], fixed);
}
