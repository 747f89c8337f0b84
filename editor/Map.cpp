/*
 * Keeps the map list, its tab pages and the one shared map grid in step, and turns edits of the
 * current map into history steps. A cell edit takes an undo copy first and changes the cells, and
 * the step pushed to gProject is then cut from that copy. Deleting, resizing and cell edits first
 * end a paint stroke still held, so that its step comes before theirs. Added and deleted maps are
 * recorded as presence actions, built on TakeMap and PutMap.
 */
#include "editor/Map.h"

#include "dialogs/NewMap.h"
#include "dialogs/ResizeMap.h"
#include "editor/ExportHardware.h"
#include "editor/Project.h"
#include "editor/Tile.h"
#include "model/MapEdit.h"
#include "widgets/Controls.h"
#include "widgets/DrawGrid.h"
#include "widgets/EntryDialog.h"
#include "widgets/PageControl.h"
#include "widgets/Ui.h"

#include <QAction>
#include <QLineEdit>
#include <QStatusBar>
#include <algorithm>
#include <string>

KRMap* gMap = nullptr;

namespace {

/// The step of an edit of map's cells, cut from its undo copy, with the
/// change of the tile set it is bound to when the edit painted with another.
EditStep MapEditStep(const std::string& caption, MapRecord& map, const std::string& boundBefore)
{
    EditStep step = CellEditStep(caption, map.Cells, map.Width, map.UndoCells);
    // The undo copy holds cells only, so a changed binding needs an action of its own. Without it
    // an undo would bring back the old cells but leave them bound to the new tile set.
    if (map.TileSetName != boundBefore) {
        MapRecord* record = &map;
        step.Actions.push_back(std::make_unique<CallbackAction>(
            [record, boundBefore] { record->TileSetName = boundBefore; },
            [record, after = map.TileSetName] { record->TileSetName = after; }));
    }
    return step;
}

using MapPresence = RecordPresence<KRMap, MapRecord, &KRMap::TakeMap, &KRMap::PutMap>;

} // namespace

// One instance at a time: the constructor takes over gMap and the destructor clears it.
KRMap::KRMap(const EditorControls& controls) : Controls(controls) { gMap = this; }

KRMap::~KRMap() { gMap = nullptr; }

bool KRMap::NewMap()
{
    if (!gProject->projectOpen)
        return false;
    // Deleting a map does not lower Count: after two additions and one deletion the dialog
    // proposes Map_3.
    TDlgNewMap dialog("Map_" + std::to_string(Count + 1));
    const std::string takes = "Give a number of cells from 1 up; more than " + std::to_string(MaxNewMapSize) +
                              " becomes " + std::to_string(MaxNewMapSize) + ".";
    int width = 0, height = 0;
    // The size fields take a minus sign; 0 or less is refused, and the user
    // is told which field and what it takes. An empty name makes no map.
    const auto side = [&](QLineEdit* field, const char* caption, int& value) {
        if (!EntryDialog::ReadWholeNumber(field, caption, takes, value))
            return false;
        if (value <= 0)
            return EntryDialog::RefuseEntry(field, std::string(caption) + " : '" + field->text().toStdString() +
                                                       "' is no map size.\n" + takes);
        value = std::min(value, MaxNewMapSize);
        return true;
    };
    // With an empty name the sizes are not read and stay 0; the test after the dialog returns
    // before they are used.
    dialog.CheckEntries = [&] {
        return dialog.Edit1->text().isEmpty() ||
               (side(dialog.Edit2, "Map Width", width) && side(dialog.Edit3, "Map Height", height));
    };
    if (CurrentUi().ShowModal(dialog) != ModalResult::Ok || dialog.Edit1->text().isEmpty())
        return false;
    if (!dialog.EntriesTaken())
        return false;
    if (!AddMap(dialog.Edit1->text().toStdString(), width, height, nullptr))
        return false;
    // The map is already in the list and current, so the step only records it. AddedCurrent reads
    // Current and must run before another map is shown.
    EditStep step;
    step.Caption = "New Map";
    step.Actions.push_back(AddedCurrent());
    gProject->PushStep(std::move(step));
    return true;
}

std::unique_ptr<StepAction> KRMap::AddedCurrent()
{
    return std::make_unique<MapPresence>(*this, Current, true, nullptr, PositionOf(Current));
}

bool KRMap::AddMap(const std::string& name, int width, int height, const MapCell* storedCells)
{
    MapRecord* added = AppendMap(name, width, height, storedCells);
    if (!added)
        return false;
    ShowMap(added->Tab, added);
    return true;
}

MapRecord* KRMap::AppendMap(const std::string& name, int width, int height, const MapCell* storedCells)
{
    // The record comes first, so that a refused size adds no page and leaves Count alone.
    std::unique_ptr<MapRecord> record = MakeMapRecord(name, width, height, storedCells);
    if (!record)
        return nullptr;
    ::PageControl* pages = Controls.PageControl;
    record->Tab = pages->AddSheet(record->Name);
    SetVisibleFlag(pages, true);
    ++Count;
    return Append(std::move(record));
}

void KRMap::SizeGrid(const MapRecord& map) const
{
    DrawGrid* grid = Controls.DrawGrid1;
    const bool border = Controls.MenuViewMapBorder->isChecked();
    // The counts go first: the grid limits its fixed cells to them.
    grid->SetColCount(map.Width + (border ? 1 : 0));
    // With the border on, a map of 10 x 8 cells takes a grid of 11 x 9, and map cell 0,0 lies at
    // grid cell 1,1.
    grid->SetRowCount(map.Height + (border ? 1 : 0));
    grid->SetFixedCols(border ? 1 : 0);
    grid->SetFixedRows(border ? 1 : 0);
}

void KRMap::ShowMap(QWidget* tab, MapRecord* record)
{
    if (!tab)
        return;
    // A null record is looked up by its tab. A tab that belongs to no map changes nothing, Current
    // included.
    if (!record)
        record = FindByTab(tab);
    if (!record)
        return;

    DrawGrid* grid = Controls.DrawGrid1;
    MoveOnto(grid, tab);
    SizeGrid(*record);
    SetVisibleFlag(grid, true);
    grid->Invalidate();

    EnsureCells(*record);

    Current = record;
    Controls.PageControl->SetActivePage(tab);
    // A map painted with a tile set brings it into the strip.
    if (TileSetRecord* set = MapTileSet(*record); set && set != gTile->Current && !record->TileSetName.empty()) {
        // The strip moves only for a map with a binding; one never painted is drawn with whatever
        // set is current.
        gTile->ShowTileSet(set->Tab, set);
        Controls.PageControlTiles->SetActivePage(set->Tab);
    }
    // The budget is that of the current map, so this has to follow the change of Current.
    UpdateVramBudget(Controls.LabelVramBudget);
    grid->Repaint();
}

bool KRMap::DeleteMap(bool confirm)
{
    if (!Current)
        return false;
    if (confirm &&
        CurrentUi().MessageBox(MsgKind::Confirmation, "Are you sure you wish\nto delete the current map?",
                               MsgButtons::YesNo) != MsgResult::Yes)
        return true;

    // The stroke's step refers to this map, so it has to be in the history before the step that
    // takes the map away.
    EndStroke();
    MapRecord* record = Current;
    // Taken before the removal, while the record still has a place in the list; undo puts it back
    // there.
    const size_t position = PositionOf(record);
    EditStep step;
    step.Caption = "Delete Map";
    // The action takes ownership of the removed record. Earlier steps hold plain pointers to it,
    // so undo has to link in this same object and not a copy.
    step.Actions.push_back(std::make_unique<MapPresence>(*this, record, false, RemoveCurrentMap(), position));
    gProject->PushStep(std::move(step));
    return true;
}

std::unique_ptr<MapRecord> KRMap::RemoveCurrentMap()
{
    DrawGrid* grid = Controls.DrawGrid1;
    ::PageControl* pages = Controls.PageControl;
    // RemoveCurrent also chooses the map that becomes current, so the lines below already deal
    // with its successor.
    std::unique_ptr<MapRecord> doomed = RemoveCurrent();

    // The grid has to leave the old page before DeleteSheet, because Qt destroys child widgets
    // with their parent.
    if (Current) {
        MoveOnto(grid, Current->Tab);
        pages->SetActivePage(Current->Tab);
        SizeGrid(*Current);
        grid->Repaint();
    } else {
        MoveOnto(grid, nullptr);
    }
    pages->DeleteSheet(doomed->Tab);
    // The record can live on in a history step, while its page does not; PutMap gives it a new
    // one.
    doomed->Tab = nullptr;
    UpdateVramBudget(Controls.LabelVramBudget);
    return doomed;
}

std::unique_ptr<MapRecord> KRMap::TakeMap(MapRecord* record)
{
    // RemoveCurrentMap works on Current alone, so record is made current first, without being
    // shown.
    Current = record;
    return RemoveCurrentMap();
}

void KRMap::PutMap(size_t position, std::unique_ptr<MapRecord> record)
{
    ::PageControl* pages = Controls.PageControl;
    // The same position serves the page control and the list, which keeps tabs and maps in one
    // order.
    record->Tab = pages->InsertSheet(int(position), record->Name);
    SetVisibleFlag(pages, true);
    MapRecord* put = InsertAt(position, std::move(record));
    ShowMap(put->Tab, put);
}

void KRMap::ParkGridUnlessShown()
{
    DrawGrid* grid = Controls.DrawGrid1;
    if (Current && grid->parentWidget() == Current->Tab)
        return;
    SetVisibleFlag(grid, false);
    MoveOnto(grid, nullptr);
    SetVisibleFlag(grid, true);
}

void KRMap::DeleteAllMaps()
{
    ::PageControl* pages = Controls.PageControl;
    EndStroke();
    // Read before BeginUpdate below, which opens a batch of its own and would hide whether the
    // caller had one.
    const bool replacing = pages->Updating();
    // From the last one on: in the batch each page becomes a spare that the
    // maps added next take over.
    pages->BeginUpdate();
    Current = First.get();
    while (Current && Current->Next)
        Current = Current->Next.get();
    // Nothing here enters the history: each record is freed at the end of its statement, after its
    // page is deleted. The loop ends when RemoveCurrent leaves no current map.
    while (Current)
        pages->DeleteSheet(RemoveCurrent()->Tab);
    // Off every tab, so it shows nothing until a map is shown, also when
    // there was no map to delete; in a batch only once the batch has shown
    // none, as the map shown last may take over the page the grid is on.
    if (!replacing)
        ParkGridUnlessShown();
    pages->EndUpdate();
    UpdateVramBudget(Controls.LabelVramBudget);
}

void KRMap::BeginStroke()
{
    // A stroke still held is closed first, since SaveUndo would overwrite the copy its step is cut
    // from.
    EndStroke();
    if (!Current)
        return;
    ::SaveUndo(*Current);
    strokeMap_ = Current;
    strokeBinding_ = Current->TileSetName;
}

void KRMap::EndStroke()
{
    // The step belongs to the map of the press, whichever map is current now. The pointer is
    // cleared before the push, so an EndStroke reached from there finds no stroke.
    MapRecord* map = strokeMap_;
    strokeMap_ = nullptr;
    if (map)
        gProject->PushStep(MapEditStep("Paint", *map, strokeBinding_));
}

void KRMap::KeepStroke()
{
    if (!strokeMap_)
        BeginStroke();
}

void KRMap::EditCurrent(const std::string& caption, const CellEdit& edit)
{
    EndStroke();
    MapRecord* map = Current;
    if (!map)
        return;
    ::SaveUndo(*map);
    // Copied before the edit runs, because the edit may rebind the map through PaintedWith.
    const std::string bound = map->TileSetName;
    const std::optional<GridRect> changed = edit(*map, Controls.MenuViewMapBorder->isChecked());
    if (!changed)
        return;
    Controls.DrawGrid1->InvalidateCells(*changed);
    gProject->PushStep(MapEditStep(caption, *map, bound));
}

void KRMap::PaintedWith(const TileSetRecord& set)
{
    MapRecord* map = Current;
    if (!map || map->TileSetName == set.Name)
        return;
    // Asked before the name changes. A map first painted with the set it was already drawn with
    // looks the same elsewhere, but a different set changes the look of every cell, so the whole
    // grid repaints.
    const TileSetRecord* drawnWith = MapTileSet(*map);
    map->TileSetName = set.Name;
    if (drawnWith != &set)
        Controls.DrawGrid1->Invalidate();
}

void KRMap::ReplaceTileAt(int col, int row, const MapCell& replacement, const TileSetRecord& set)
{
    MapRecord* map = Current;
    const bool border = Controls.MenuViewMapBorder->isChecked();
    if (!map)
        return;
    // A negative index means that the grid cell is no map cell; the cast to size_t below relies on
    // this test.
    const int at = CellIndex(*map, border, col, row);
    if (at < 0)
        return;
    // A copy, because the replacement overwrites this very cell while others are still to be
    // compared with it.
    const MapCell picked = map->Cells[size_t(at)];
    int count = 0;
    // PaintedWith is called inside the edit, between the undo copy and the cutting of the step, so
    // that one undo restores both cells and binding.
    EditCurrent("Replace Tile", [&](MapRecord& m, bool b) {
        std::optional<GridRect> changed;
        count = ReplaceTile(m, b, picked, replacement, changed);
        if (changed)
            PaintedWith(set);
        return changed;
    });
    Controls.StatusBar1->showMessage(QString("Replaced %1 cell%2").arg(count).arg(count == 1 ? "" : "s"));
}

void KRMap::ResizeMapCommand()
{
    if (!Current)
        return;
    TDlgResizeMap dialog(Current->Width, Current->Height);
    const std::string takes = "Give a number of cells from 1 to " + std::to_string(MaxNewMapSize) + ".";
    int width = 0, height = 0;
    const auto side = [&](QLineEdit* field, const char* caption, int& value) {
        if (!EntryDialog::ReadWholeNumber(field, caption, takes, value))
            return false;
        // A side of 65 is refused here, where New Map would turn it into 64.
        if (value < 1 || value > MaxNewMapSize)
            return EntryDialog::RefuseEntry(field, std::string(caption) + " : '" + field->text().toStdString() +
                                                       "' is no map size.\n" + takes);
        return true;
    };
    dialog.CheckEntries = [&] {
        return side(dialog.Edit1, "Map Width", width) && side(dialog.Edit2, "Map Height", height);
    };
    if (CurrentUi().ShowModal(dialog) != ModalResult::Ok)
        return;
    if (!dialog.EntriesTaken())
        return;
    // The cast needs the dialog's anchor numbers to agree with the values of ResizeAnchor.
    ResizeCurrent(width, height, ResizeAnchor(dialog.Anchor()));
}

void KRMap::ResizeCurrent(int width, int height, ResizeAnchor anchor)
{
    EndStroke();
    if (!Current)
        return;
    EditStep step = ResizeMap(*Current, width, height, anchor);
    if (step.IsEmpty())
        return;
    // Each action is wrapped so that an undo or redo also shows the resized map. The tab is read
    // when the action runs, as a deletion undone in between gives the map a new page.
    for (std::unique_ptr<StepAction>& action : step.Actions)
        action = std::make_unique<ShownAfterAction>(std::move(action), [this, map = Current] { ShowMap(map->Tab, map); });
    SizeGrid(*Current);
    Controls.DrawGrid1->Invalidate();
    gProject->PushStep(std::move(step));
}

void KRMap::ShowChanges(const StepChanges& changes)
{
    const bool border = Controls.MenuViewMapBorder->isChecked();
    const int first = border ? 1 : 0;
    for (const CellChange& change : changes.Cells) {
        // A change names its map only by the address of its cells; one that matches no map in the
        // list is skipped.
        MapRecord* map = First.get();
        while (map && &map->Cells != change.Cells)
            map = map->Next.get();
        if (!map)
            continue;
        if (map != Current) {
            ShowMap(map->Tab, map);
            continue;
        }
        const GridRect& a = change.Area;
        // Change areas count map cells, the grid counts its border too: with the border on, Left 2
        // and Top 3 become 3 and 4.
        Controls.DrawGrid1->InvalidateCells({a.Left + first, a.Top + first, a.Right + first, a.Bottom + first});
    }
    if (changes.Actions && Current) {
        // An action may have changed the map's size, so the counts are set again before the grid
        // repaints.
        SizeGrid(*Current);
        Controls.DrawGrid1->Invalidate();
    }
}
