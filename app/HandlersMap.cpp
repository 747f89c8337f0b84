#include "app/KaroForm.h"

#include "editor/Brush.h"
#include "editor/ExportHardware.h"
#include "editor/Map.h"
#include "editor/Project.h"
#include "editor/Tile.h"
#include "model/MapEdit.h"

#include <QAction>

namespace {

/// Pastes the current brush into the map selection and repaints the cells
/// it changed.
void PasteAndShow(TKaroForm& form)
{
    if (const std::optional<GridRect> changed = form.PasteCurrentBrush())
        form.DrawGrid1->InvalidateCells(*changed);
}

} // namespace

void TKaroForm::MenuFileNewMapClick() { Maps->NewMap(); }

void TKaroForm::MenuMapDeleteClick() { Maps->DeleteMap(true); }

void TKaroForm::SelectBrushArea(int col, int row)
{
    DrawGrid1->SetSelection({col, row, col + BrushExtentX, row + BrushExtentY});
}

std::optional<GridRect> TKaroForm::PasteCurrentBrush()
{
    if (!Tiles->Current || !Brushes->Current)
        return std::nullopt;
    const std::optional<GridRect> changed = Brushes->Paste();
    if (changed) {
        // The map keeps the tile set it was last painted with, and is drawn
        // with it from now on.
        Maps->PaintedWith(*Tiles->Current);
        UpdateVramBudget(LabelVramBudget);
    }
    return changed;
}

void TKaroForm::MenuMapClearMapClick()
{
    Maps->EditCurrent("Clear Map", [](MapRecord& map, bool border) { return ClearMap(map, border); });
}

// The swap of the latest step: a second press takes back the first, so that
// two presses compare the map before and after it.
void TKaroForm::ButtonUndoClick() { Project->SwapStep(); }

void TKaroForm::MenuEditUndoClick() { Project->UndoStep(); }

void TKaroForm::MenuEditRedoClick() { Project->RedoStep(); }

void TKaroForm::MenuEditMapBlockClick()
{
    const bool on = !MenuEditMapBlock->isChecked();
    MenuEditMapBlock->setChecked(on);
    ButtonBrushSelOn->setChecked(on);
    DrawGrid1->viewport()->setCursor(on ? Qt::DragMoveCursor : Qt::PointingHandCursor);
    DrawGrid1->Invalidate();
}

// "Block HFlip" turns the block upside down: the Y flip, mirroring each
// tile top to bottom.
void TKaroForm::MenuEditBlockHFlipClick()
{
    const GridRect selection = DrawGrid1->Selection();
    Maps->EditCurrent("Block HFlip",
                      [selection](MapRecord& map, bool border) { return YFlipBlock(map, border, selection); });
}

// "Block VFlip" mirrors the block left to right: the X flip.
void TKaroForm::MenuEditBlockVFlipClick()
{
    const GridRect selection = DrawGrid1->Selection();
    Maps->EditCurrent("Block VFlip",
                      [selection](MapRecord& map, bool border) { return XFlipBlock(map, border, selection); });
}

void TKaroForm::DrawGrid1Click() {}

// A combination that is a menu short-cut (Ctrl+C, Ctrl+X, Ctrl+Z, ...) never
// gets here: the menu takes it first. The grid moves its current cell with
// the arrow keys after this.
void TKaroForm::DrawGrid1KeyDown(int key, Qt::KeyboardModifiers)
{
    switch (key) {
    case Qt::Key_C: MenuEditCopyClick(); break;
    case Qt::Key_P: MenuEditPasteClick(); break;
    case Qt::Key_X: MenuEditBlockVFlipClick(); break;
    case Qt::Key_Y: MenuEditBlockHFlipClick(); break;
    case Qt::Key_Z: ButtonUndoClick(); break;
    default: break;
    }
}

// The grid has handled the press first: a left press on a map cell made it
// the current cell and the selection.
void TKaroForm::DrawGrid1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    // Alt and a left click: the eyedropper, in every mode.
    if (button == Qt::LeftButton && (shift & Qt::AltModifier)) {
        int col, row;
        DrawGrid1->MouseToCell(x, y, col, row);
        Brushes->PickCell(col, row);
        return;
    }
    if (ButtonBrushSelOn->isChecked() || button == Qt::RightButton) {
        // The grid stretches a rectangle while the button is held; a right
        // press leaves the selection alone and opens PUMap on release.
        DrawGrid1->SetRangeSelect(true);
        return;
    }
    DrawGrid1->SetRangeSelect(false);
    // A press on the border or with the middle button leaves the selection
    // where it was: the brush lands at its top-left.
    const GridRect selection = DrawGrid1->Selection();
    SelectBrushArea(selection.Left, selection.Top);
    // The press and the whole drag that follows are one step.
    Maps->BeginStroke();
    PasteAndShow(*this);
    Painting = true;
}

void TKaroForm::DrawGrid1MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y)
{
    if (Painting) {
        // Range selection is off: the grid has moved its one-cell selection
        // to the cell under the mouse.
        const GridRect selection = DrawGrid1->Selection();
        SelectBrushArea(selection.Left, selection.Top);
        Maps->KeepStroke();
        PasteAndShow(*this);
        return;
    }
    if (ButtonBrushSelOn->isChecked())
        return;
    // The hover preview: the selection shows where the brush would land.
    // An empty brush has no footprint and leaves the selection alone, as no
    // brush does.
    const BrushRecord* brush = Brushes->Current;
    if (!brush || brush->IsEmpty())
        return;
    BrushExtentX = brush->Width - 1;
    BrushExtentY = brush->Height - 1;
    int col, row;
    DrawGrid1->MouseToCell(x, y, col, row);
    // Off the cells the footprint stays where the mouse left them, so that
    // a press out there paints what the marquee shows.
    if (col < 0 || row < 0)
        return;
    SelectBrushArea(col, row);
}

void TKaroForm::DrawGrid1MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    Painting = false;
    Maps->EndStroke();
}

// The footprint shows where a press would paint; with the mouse gone from the
// map nothing would, so the selection moves off the cells. A block selected
// in block-select mode stays. Fill, Pick and Replace keep the cell it left.
void TKaroForm::DrawGrid1MouseLeave()
{
    if (Painting || ButtonBrushSelOn->isChecked())
        return;
    const BrushRecord* brush = Brushes->Current;
    if (!brush || brush->IsEmpty())
        return;
    const GridRect selection = DrawGrid1->Selection();
    if (selection.Left >= 0) {
        Maps->ToolCol = selection.Left;
        Maps->ToolRow = selection.Top;
    }
    DrawGrid1->SetSelection({-1, -1, -1, -1});
}

// The pop-up items and the tool button do what their menu items do.
void TKaroForm::PUUndoClick() { ButtonUndoClick(); }

void TKaroForm::PUXFlipClick() { MenuEditBlockVFlipClick(); }

void TKaroForm::PUYFlipClick() { MenuEditBlockHFlipClick(); }

void TKaroForm::ButtonBrushSelOnClick() { MenuEditMapBlockClick(); }
