#include "editor/Tile.h"

#include "dialogs/NewTileset.h"
#include "editor/Project.h"
#include "files/BmpReader.h"
#include "files/ProjectFile.h"
#include "model/TileDedup.h"
#include "platform/Convert.h"
#include "widgets/Controls.h"
#include "widgets/DrawGrid.h"
#include "widgets/PageControl.h"
#include "widgets/Ui.h"
#include "widgets/WaitCursor.h"

#include <QFrame>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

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

struct DialogTexts {
    std::string name;
    std::string width;
    std::string height;
    std::string path;
};

/// Runs the New Tileset dialog; false on Cancel, also when it raised.
bool AskNewTileSet(DialogTexts& texts)
{
    TDialogNewTileset dialog("TileSet" + std::to_string(gTile->Count + 1));
    try {
        if (CurrentUi().ShowModal(dialog) != ModalResult::Ok)
            return false;
    } catch (...) {
        return false;
    }
    texts = {dialog.Edit0->text().toStdString(), dialog.Edit1->text().toStdString(),
             dialog.Edit2->text().toStdString(), dialog.Edit3->text().toStdString()};
    return true;
}

/// Says why a tile size was refused: field is the dialog's caption of it,
/// text what the user typed there.
void RefuseTileSide(const std::string& field, const std::string& text)
{
    CurrentUi().MessageBox(MsgKind::Error,
                           field + " : '" + text +
                               "' is no tile size.\nGive a number of pixels from 8 up; it is cut down to a multiple of 8.",
                           MsgButtons::Ok);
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
    DialogTexts texts;
    if (!AskNewTileSet(texts) || texts.path.empty() || texts.name.empty())
        return false;
    // Text that is no number raises ConvertError for the handler's error box.
    const int width = CutTileSide(StrToInt(texts.width));
    const int height = CutTileSide(StrToInt(texts.height));
    if (width <= 0 || height <= 0) {
        RefuseTileSide(width <= 0 ? "Tiles Width" : "Tiles Height", width <= 0 ? texts.width : texts.height);
        return false;
    }

    // The bitmap is read before anything is added, so a file that cannot be
    // cut leaves no record and no tab behind.
    Bitmap source;
    const BmpReadResult read = ReadBmp(texts.path, source);
    if (!read.ok)
        throw std::runtime_error(read.message);
    if (source.Width() < width || source.Height() < height)
        throw std::runtime_error("The bitmap " + texts.path + " (" + IntToStr(source.Width()) + " x " +
                                 IntToStr(source.Height()) + " pixels) is smaller than one " + IntToStr(width) +
                                 " x " + IntToStr(height) + " tile.");

    std::unique_ptr<TileSetRecord> record = TileSetFromBitmap(source, width, height);
    source = Bitmap();
    record->Name = texts.name;
    TileSetRecord* added = AddRecord(std::move(record), texts.name);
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
    if (show) {
        char text[96];
        std::snprintf(text, sizeof text, "Duplicate Tiles Removed : %d\nTiles Remaining : %d", removed,
                      Current->TileCount);
        CurrentUi().MessageBox(MsgKind::Information, text, MsgButtons::Ok);
    }
}
