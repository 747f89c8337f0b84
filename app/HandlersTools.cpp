// The editing tools beyond the brush stroke: fill, pick, replace and
// resize. Fill, pick and replace act at the map grid's current cell, the
// top-left of its selection: in painting the cell under the mouse, after a
// click the cell clicked.

#include "app/KaroForm.h"

#include "editor/Brush.h"
#include "editor/Map.h"
#include "editor/Tile.h"

#include <QAction>

void TKaroForm::MenuEditFillClick()
{
    if (!Maps->Current || !Tiles->Current || !Brushes->Current)
        return;
    const GridRect selection = DrawGrid1->Selection();
    Maps->EditCurrent("Fill", [this, selection](MapRecord& map, bool border) {
        const std::optional<GridRect> changed = Brushes->Fill(map, border, selection.Left, selection.Top);
        if (changed)
            Maps->PaintedWith(*Tiles->Current);
        return changed;
    });
}

void TKaroForm::MenuEditPickClick()
{
    const GridRect selection = DrawGrid1->Selection();
    Brushes->PickCell(selection.Left, selection.Top);
}

void TKaroForm::MenuEditReplaceClick()
{
    const BrushRecord* brush = Brushes->Current;
    if (!Maps->Current || !Tiles->Current || !brush || brush->IsEmpty())
        return;
    const GridRect selection = DrawGrid1->Selection();
    Maps->ReplaceTileAt(selection.Left, selection.Top, brush->Cells()[0], *Tiles->Current);
}

void TKaroForm::MenuMapResizeClick() { Maps->ResizeMapCommand(); }
