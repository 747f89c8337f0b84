#include "editor/Map.h"

#include "app/KaroForm.h"
#include "dialogs/NewMap.h"
#include "editor/Project.h"
#include "widgets/Controls.h"
#include "platform/Convert.h"
#include "widgets/PageControl.h"
#include "widgets/Ui.h"

#include <QAction>
#include <QLineEdit>
#include <algorithm>
#include <new>
#include <stdexcept>

KRMap* gMap = nullptr;

namespace {

// At most MaxNameLength bytes, never ending inside a UTF-8 sequence.
std::string CutName(const std::string& name)
{
    if (name.size() <= MapRecord::MaxNameLength)
        return name;
    size_t end = MapRecord::MaxNameLength;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return name.substr(0, end);
}

} // namespace

KRMap::KRMap() { gMap = this; }

KRMap::~KRMap()
{
    // Unlink iteratively: a long list must not release itself recursively.
    while (First)
        First = std::move(First->Next);
    gMap = nullptr;
}

bool KRMap::NewMap()
{
    if (!gProject->projectOpen)
        return false;
    TDlgNewMap dialog;
    if (CurrentUi().ShowModal(dialog) != ModalResult::Ok || dialog.Edit1->text().isEmpty())
        return false;
    const std::string name = dialog.Edit1->text().toStdString();
    const int width = std::min(StrToInt(dialog.Edit2->text().toStdString()), MaxNewMapSize);
    const int height = std::min(StrToInt(dialog.Edit3->text().toStdString()), MaxNewMapSize);
    // The size fields take a minus sign; a negative size is refused like 0.
    if (width <= 0 || height <= 0)
        return false;
    return AddMap(name, width, height, nullptr);
}

bool KRMap::AddMap(const std::string& name, int width, int height, const MapCell* storedCells)
{
    if (width <= 0 || height <= 0)
        return false;
    auto record = std::make_unique<MapRecord>();
    if (storedCells) {
        try {
            const size_t cells = size_t(width) * size_t(height);
            record->Cells.assign(storedCells, storedCells + cells);
            // Undo before the first edit then changes nothing.
            record->UndoCells = record->Cells;
        } catch (const std::bad_alloc&) {
            return false;
        } catch (const std::length_error&) {
            return false;
        }
    }
    record->Name = CutName(name);
    record->Width = width;
    record->Height = height;
    ::PageControl* pages = KaroForm->PageControl;
    record->Tab = pages->AddSheet(record->Name);

    SetVisibleFlag(pages, true);
    pages->SetActivePage(record->Tab);
    record->Tab->update();

    MapRecord* added = record.get();
    std::unique_ptr<MapRecord>* end = &First;
    while (*end)
        end = &(*end)->Next;
    *end = std::move(record);

    ++Count;
    Current = added;
    ShowMap(added->Tab, added);
    return true;
}

void KRMap::SizeGrid(const MapRecord& map)
{
    DrawGrid* grid = KaroForm->DrawGrid1;
    const bool border = KaroForm->MenuViewMapBorder->isChecked();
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
    for (MapRecord* m = First.get(); m && !record; m = m->Next.get()) {
        if (m->Tab == tab)
            record = m;
    }
    if (!record)
        return;

    DrawGrid* grid = KaroForm->DrawGrid1;
    MoveOnto(grid, tab);
    SizeGrid(*record);
    SetVisibleFlag(grid, true);
    grid->Invalidate();

    if (record->Cells.empty()) {
        const size_t cells = size_t(record->Width) * size_t(record->Height);
        record->Cells.assign(cells, MapCell{});
        record->UndoCells.assign(cells, MapCell{});
    }

    Current = record;
    KaroForm->PageControl->SetActivePage(tab);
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

    DrawGrid* grid = KaroForm->DrawGrid1;
    ::PageControl* pages = KaroForm->PageControl;
    std::unique_ptr<MapRecord> doomed;
    if (Current == First.get()) {
        doomed = std::move(First);
        First = std::move(doomed->Next);
        Current = First.get();
    } else {
        MapRecord* previous = First.get();
        while (previous->Next.get() != Current)
            previous = previous->Next.get();
        doomed = std::move(previous->Next);
        previous->Next = std::move(doomed->Next);
        Current = previous;
    }

    if (Current) {
        MoveOnto(grid, Current->Tab);
        pages->SetActivePage(Current->Tab);
        SizeGrid(*Current);
        grid->Repaint();
    } else {
        MoveOnto(grid, nullptr);
    }
    pages->DeleteSheet(doomed->Tab);
    return true;
}

void KRMap::DeleteAllMaps()
{
    DrawGrid* grid = KaroForm->DrawGrid1;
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
        Current->UndoCells = Current->Cells;
}

void KRMap::SwapUndo()
{
    if (Current)
        std::swap(Current->Cells, Current->UndoCells);
}
