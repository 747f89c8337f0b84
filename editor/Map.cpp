#include "editor/Map.h"

#include "dialogs/NewMap.h"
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
#include <algorithm>
#include <string>

KRMap* gMap = nullptr;

KRMap::KRMap(const EditorControls& controls) : Controls(controls) { gMap = this; }

KRMap::~KRMap() { gMap = nullptr; }

bool KRMap::NewMap()
{
    if (!gProject->projectOpen)
        return false;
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
    dialog.CheckEntries = [&] {
        return dialog.Edit1->text().isEmpty() ||
               (side(dialog.Edit2, "Map Width", width) && side(dialog.Edit3, "Map Height", height));
    };
    if (CurrentUi().ShowModal(dialog) != ModalResult::Ok || dialog.Edit1->text().isEmpty())
        return false;
    // Entries of a dialog closed as OK some other way than its OK button
    // are checked now.
    if (!dialog.EntriesChecked() && !dialog.CheckEntries())
        return false;
    if (!AddMap(dialog.Edit1->text().toStdString(), width, height, nullptr))
        return false;
    gProject->MarkModified();
    return true;
}

bool KRMap::AddMap(const std::string& name, int width, int height, const MapCell* storedCells)
{
    std::unique_ptr<MapRecord> record = MakeMapRecord(name, width, height, storedCells);
    if (!record)
        return false;
    ::PageControl* pages = Controls.PageControl;
    record->Tab = pages->AddSheet(record->Name);

    SetVisibleFlag(pages, true);
    pages->SetActivePage(record->Tab);
    record->Tab->update();

    MapRecord* added = Append(std::move(record));
    ++Count;
    ShowMap(added->Tab, added);
    return true;
}

void KRMap::SizeGrid(const MapRecord& map) const
{
    DrawGrid* grid = Controls.DrawGrid1;
    const bool border = Controls.MenuViewMapBorder->isChecked();
    // The counts go first: the grid limits its fixed cells to them.
    grid->SetColCount(map.Width + (border ? 1 : 0));
    grid->SetRowCount(map.Height + (border ? 1 : 0));
    grid->SetFixedCols(border ? 1 : 0);
    grid->SetFixedRows(border ? 1 : 0);
}

void KRMap::ShowMap(QWidget* tab, MapRecord* record)
{
    if (!tab)
        return;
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
        gTile->ShowTileSet(set->Tab, set);
        Controls.PageControlTiles->SetActivePage(set->Tab);
    }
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

    DrawGrid* grid = Controls.DrawGrid1;
    ::PageControl* pages = Controls.PageControl;
    const std::unique_ptr<MapRecord> doomed = RemoveCurrent();

    if (Current) {
        MoveOnto(grid, Current->Tab);
        pages->SetActivePage(Current->Tab);
        SizeGrid(*Current);
        grid->Repaint();
    } else {
        MoveOnto(grid, nullptr);
    }
    pages->DeleteSheet(doomed->Tab);
    gProject->MarkModified();
    UpdateVramBudget(Controls.LabelVramBudget);
    return true;
}

void KRMap::DeleteAllMaps()
{
    DrawGrid* grid = Controls.DrawGrid1;
    SetVisibleFlag(grid, false);
    while (Current)
        DeleteMap(false);
    // Off every tab, so it shows nothing until a map is shown, also when
    // there was no map to delete.
    MoveOnto(grid, nullptr);
    SetVisibleFlag(grid, true);
}

void KRMap::SaveUndo()
{
    if (Current)
        ::SaveUndo(*Current);
}

void KRMap::SwapUndo()
{
    if (Current)
        ::SwapUndo(*Current);
}
