/*
 * Connects the brush commands, the brush list and the brush grid to the brush editor. Copy takes
 * the map grid's selection as a brush, and paste goes back through the map's edit step.
 */
#include "app/KaroForm.h"

#include "editor/Brush.h"
#include "editor/Map.h"
#include "editor/Tile.h"
#include "render/BrushView.h"

#include <QAction>

void TKaroForm::MenuEditCopyClick()
{
    if (Maps->Current)
        Brushes->Grab(DrawGrid1);
}

void TKaroForm::MenuEditPasteClick()
{
    if (!Maps->Current || !Tiles->Current || !Brushes->Current)
        return;
    // The lambda ignores its arguments because PasteCurrentBrush works on the current map itself
    // and returns the changed cells, or nothing.
    Maps->EditCurrent("Paste", [this](MapRecord&, bool) { return PasteCurrentBrush(); });
}

void TKaroForm::ComboBox1Change() { Brushes->SelectFromList(); }

void TKaroForm::ButtonCreateBrushClick() { Brushes->CreateNamed(); }

void TKaroForm::ButtonBrushDeleteClick() { Brushes->DeleteCurrent(true); }

void TKaroForm::DrawGrid3DrawCell(int col, int row, const Rect& rect, GridDrawState)
{
    const TileSetRecord* tiles = Tiles->Current;
    DrawBrushCell(DrawGrid3->GetCanvas(), *RenderCache, tiles ? &tiles->Images : nullptr, Brushes->Current, col, row,
                  rect, MenuViewBrushScaled->isChecked());
}

void TKaroForm::MenuViewBrushScaledClick()
{
    const TileSetRecord* tiles = Tiles->Current;
    // Leaves before the tick changes, since the cell sizes below come from the tile set. When
    // scaled, a tile 8 pixels wide gets a column of 16.
    if (!tiles)
        return;
    const bool scaled = !MenuViewBrushScaled->isChecked();
    MenuViewBrushScaled->setChecked(scaled);
    const int factor = scaled ? 2 : 1;
    DrawGrid3->SetDefaultColWidth(factor * tiles->TileWidth);
    DrawGrid3->SetDefaultRowHeight(factor * tiles->TileHeight);
    DrawGrid3->Invalidate();
}

// The map pop-up's brush items do what the Edit menu's Copy and Paste do.
void TKaroForm::PUGrabBrushClick() { MenuEditCopyClick(); }

void TKaroForm::PUPasteBrushClick() { MenuEditPasteClick(); }
