// The editing tools beyond the brush stroke: fill, pick, replace and
// resize. Fill, pick and replace act at the map grid's current cell, the
// top-left of its selection: in painting the cell under the mouse, after a
// click the cell clicked.

#include "app/KaroForm.h"

#include "dialogs/ResizeMap.h"
#include "editor/Brush.h"
#include "editor/Map.h"
#include "editor/Tile.h"
#include "model/MapTools.h"
#include "platform/Convert.h"

#include <QAction>
#include <QLineEdit>

void TKaroForm::MenuEditFillClick()
{
    if (!Maps->Current || !Tiles->Current || !Brushes->Current)
        return;
    const GridRect selection = DrawGrid1->Selection();
    Maps->EditCurrent("Fill", [this, selection](MapRecord& map, bool border) {
        return Brushes->Fill(map, border, selection.Left, selection.Top);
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
    Maps->ReplaceTileAt(selection.Left, selection.Top, brush->Cells()[0]);
}

void TKaroForm::MenuMapResizeClick()
{
    const MapRecord* map = Maps->Current;
    if (!map)
        return;
    TDlgResizeMap dialog(map->Width, map->Height);
    if (CurrentUi().ShowModal(dialog) != ModalResult::Ok)
        return;
    const std::string widthText = dialog.Edit1->text().toStdString();
    const std::string heightText = dialog.Edit2->text().toStdString();
    const int width = StrToInt(widthText), height = StrToInt(heightText);
    constexpr int most = KRMap::MaxNewMapSize;
    if (width < 1 || width > most || height < 1 || height > most) {
        const bool wide = width < 1 || width > most;
        const std::string field = wide ? "Map Width" : "Map Height";
        CurrentUi().MessageBox(MsgKind::Error,
                               field + " : '" + (wide ? widthText : heightText) +
                                   "' is no map size.\nGive a number of cells from 1 to " + std::to_string(most) + ".",
                               MsgButtons::Ok);
        return;
    }
    Maps->ResizeCurrent(width, height, ResizeAnchor(dialog.Anchor()));
}
