// The editing tools beyond the brush stroke: fill, pick, replace and
// resize. Fill, pick and replace act at the map grid's current cell, the
// top-left of its selection: in painting the cell under the mouse, after a
// click the cell clicked; with the mouse gone from the map (to the tool bar
// or the menus), the cell it left.

#include "app/KaroForm.h"

#include "editor/Brush.h"
#include "editor/Map.h"
#include "editor/Tile.h"

#include <QAction>
#include <QPoint>

namespace {

/// The grid cell Fill, Pick and Replace act at.
QPoint ToolCell(const TKaroForm& form)
{
    const GridRect selection = form.DrawGrid1->Selection();
    if (selection.Left >= 0)
        return {selection.Left, selection.Top};
    return {form.Maps->ToolCol, form.Maps->ToolRow};
}

} // namespace

void TKaroForm::MenuEditFillClick()
{
    if (!Maps->Current || !Tiles->Current || !Brushes->Current)
        return;
    const QPoint cell = ToolCell(*this);
    Maps->EditCurrent("Fill", [this, cell](MapRecord& map, bool border) {
        const std::optional<GridRect> changed = Brushes->Fill(map, border, cell.x(), cell.y());
        if (changed)
            Maps->PaintedWith(*Tiles->Current);
        return changed;
    });
}

void TKaroForm::MenuEditPickClick()
{
    const QPoint cell = ToolCell(*this);
    Brushes->PickCell(cell.x(), cell.y());
}

void TKaroForm::MenuEditReplaceClick()
{
    const BrushRecord* brush = Brushes->Current;
    if (!Maps->Current || !Tiles->Current || !brush || brush->IsEmpty())
        return;
    const QPoint cell = ToolCell(*this);
    Maps->ReplaceTileAt(cell.x(), cell.y(), brush->Cells()[0], *Tiles->Current);
}

void TKaroForm::MenuMapResizeClick() { Maps->ResizeMapCommand(); }
