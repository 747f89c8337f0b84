#include "editor/Tile.h"

#include "dialogs/NewTileset.h"
#include "editor/ExportHardware.h"
#include "editor/Project.h"
#include "files/BmpReader.h"
#include "files/ProjectFile.h"
#include "model/TileDedup.h"
#include "platform/Convert.h"
#include "widgets/Controls.h"
#include "widgets/EntryDialog.h"
#include "widgets/DrawGrid.h"
#include "widgets/PageControl.h"
#include "widgets/Ui.h"
#include "widgets/WaitCursor.h"

#include <QFrame>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>

KRTile* gTile = nullptr;

KRTile::KRTile(const EditorControls& controls) : Controls(controls) { gTile = this; }

KRTile::~KRTile() { gTile = nullptr; }

void KRTile::InvalidateGrids() const
{
    Controls.DrawGrid1->Invalidate();
    Controls.DrawGrid2->Invalidate();
    Controls.DrawGrid3->Invalidate();
}

void KRTile::SizeStripFor(const TileSetRecord& record) const
{
    Controls.DrawGrid2->SetDefaultColWidth(3 * record.TileWidth);
    Controls.DrawGrid2->SetDefaultRowHeight(3 * record.TileHeight);
    const int64_t wanted = 3 * int64_t(record.TileHeight) + 50;
    SetHeight(Controls.PanelBottom, int(std::min<int64_t>(wanted, Controls.Window->height() / 2)));
}

namespace {

constexpr const char* TakesTileSide = "Give a number of pixels from 8 up; it is cut down to a multiple of 8.";

/// Reads a tile side field: a whole number cut down to a multiple of 8, at
/// least 8. caption is the dialog's caption of the field.
bool ReadTileSide(QLineEdit* field, const char* caption, int& side)
{
    int typed = 0;
    if (!EntryDialog::ReadWholeNumber(field, caption, TakesTileSide, typed))
        return false;
    side = CutTileSide(typed);
    if (side <= 0)
        return EntryDialog::RefuseEntry(field, std::string(caption) + " : '" + field->text().toStdString() +
                                                   "' is no tile size.\n" + TakesTileSide);
    return true;
}

/// Reads the bitmap of the path field into source, refusing one that
/// cannot be read or is smaller than one tile.
bool ReadTileBitmap(QLineEdit* field, int width, int height, Bitmap& source)
{
    const std::string path = field->text().toStdString();
    BmpReadResult read;
    {
        const WaitCursor wait;
        read = ReadBmp(path, source);
    }
    if (!read.ok)
        return EntryDialog::RefuseEntry(field, read.message);
    if (source.Width() < width || source.Height() < height)
        return EntryDialog::RefuseEntry(field, "The bitmap " + path + " (" + IntToStr(source.Width()) + " x " +
                                                   IntToStr(source.Height()) + " pixels) is smaller than one " +
                                                   IntToStr(width) + " x " + IntToStr(height) + " tile.");
    return true;
}

} // namespace

TileSetRecord* KRTile::AddRecord(std::unique_ptr<TileSetRecord> record, const std::string& name)
{
    record->Tab = Controls.PageControlTiles->AddSheet(name);
    TileSetRecord* added = Append(std::move(record));
    ++Count;
    SetVisibleFlag(Controls.PageControlTiles, true);
    Controls.PageControlTiles->SetActivePage(added->Tab);
    return added;
}

bool KRTile::NewTileSet()
{
    if (!gProject->projectOpen)
        return false;
    TDialogNewTileset dialog("TileSet" + std::to_string(Count + 1));
    // The bitmap is read while the dialog is open, before anything is
    // added: a file that cannot be cut leaves no record and no tab behind,
    // and the dialog keeps every entry for the user to mend the path. An
    // empty name or path makes no tile set.
    int width = 0, height = 0;
    Bitmap source;
    const auto empty = [&] { return dialog.Edit0->text().isEmpty() || dialog.Edit3->text().isEmpty(); };
    dialog.CheckEntries = [&] {
        return empty() || (ReadTileSide(dialog.Edit1, "Tiles Width", width) &&
                           ReadTileSide(dialog.Edit2, "Tiles Height", height) &&
                           ReadTileBitmap(dialog.Edit3, width, height, source));
    };
    try {
        if (CurrentUi().ShowModal(dialog) != ModalResult::Ok)
            return false;
    } catch (...) {
        // An error while the dialog is shown counts as Cancel.
        return false;
    }
    if (empty())
        return false;
    // Entries of a dialog closed as OK some other way than its OK button
    // are checked now.
    if (!dialog.EntriesChecked() && !dialog.CheckEntries())
        return false;
    const std::string name = dialog.Edit0->text().toStdString();

    std::unique_ptr<TileSetRecord> record = TileSetFromBitmap(source, width, height);
    source = Bitmap();
    record->Name = name;
    TileSetRecord* added = AddRecord(std::move(record), name);
    ShowTileSet(added->Tab, added);
    RemoveDuplicates(false);
    InvalidateGrids();
    gProject->MarkModified();
    return true;
}

void KRTile::ShowTileSet(QWidget* tab, TileSetRecord* record)
{
    if (!tab)
        return;
    if (!record)
        record = FindByTab(tab);
    if (!record)
        return;
    DrawGrid* strip = Controls.DrawGrid2;
    MoveOnto(strip, tab);
    strip->SetRowCount(record->TilesDown);
    strip->SetColCount(record->TilesAcross);
    SizeStripFor(*record);
    SetVisibleFlag(strip, true);
    strip->Invalidate();
    EnsureCells(*record);
    Current = record;
    strip->Repaint();
    UpdateVramBudget(Controls.LabelVramBudget);
}

void KRTile::AddTileSetFromChunk(ProjectTileSet&& chunk)
{
    std::unique_ptr<TileSetRecord> record = TileSetFromProject(std::move(chunk));
    const std::string name = record->Name;
    TileSetRecord* added = AddRecord(std::move(record), name);
    ShowTileSet(added->Tab, added);
    InvalidateGrids();
}

void KRTile::AddImportedTileSet(std::unique_ptr<TileSetRecord> record)
{
    const std::string name = record->Name;
    TileSetRecord* added = AddRecord(std::move(record), name);
    ShowTileSet(added->Tab, added);
    InvalidateGrids();
}

bool KRTile::DeleteTileSet(bool confirm)
{
    if (!Current)
        return false;
    if (confirm &&
        CurrentUi().MessageBox(MsgKind::Confirmation, "Are you sure you wish\nto delete the current Tileset?",
                               MsgButtons::YesNo) != MsgResult::Yes) {
        InvalidateGrids();
        return true;
    }

    // The first record's successor, or else the predecessor, becomes current.
    std::unique_ptr<TileSetRecord> dead = RemoveCurrent();
    DrawGrid* strip = Controls.DrawGrid2;
    if (Current) {
        MoveOnto(strip, Current->Tab);
        Controls.PageControlTiles->SetActivePage(Current->Tab);
        strip->SetRowCount(Current->TilesDown);
        strip->SetColCount(Current->TilesAcross);
        SizeStripFor(*Current);
    } else {
        MoveOnto(strip, nullptr);
    }
    Controls.PageControlTiles->DeleteSheet(dead->Tab);
    dead.reset();
    InvalidateGrids();
    gProject->MarkModified();
    UpdateVramBudget(Controls.LabelVramBudget);
    return true;
}

void KRTile::DeleteAllTileSets()
{
    while (Current)
        DeleteTileSet(false);
}

void KRTile::RemoveDuplicates(bool show)
{
    if (!Current || Current->Images.Count() == 0)
        return;
    int removed = 0;
    {
        const WaitCursor wait;
        removed = RemoveDuplicateTiles(Current->Cells, Current->Images);
    }
    // Only a tile set whose cells do not follow its images gives -1; every
    // tile set made or loaded here does, so there is nothing to report.
    if (removed < 0)
        return;
    Current->TileCount -= removed;
    if (removed > 0)
        gProject->MarkModified();
    UpdateVramBudget(Controls.LabelVramBudget);
    if (show) {
        char text[96];
        std::snprintf(text, sizeof text, "Duplicate Tiles Removed : %d\nTiles Remaining : %d", removed,
                      Current->TileCount);
        CurrentUi().MessageBox(MsgKind::Information, text, MsgButtons::Ok);
    }
}
