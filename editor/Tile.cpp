#include "editor/Tile.h"

#include "app/KaroForm.h"
#include "dialogs/NewTileset.h"
#include "files/BmpReader.h"
#include "files/TileSetChunk.h"
#include "editor/Project.h"
#include "model/TileCutter.h"
#include "model/TileDedup.h"
#include "widgets/Controls.h"
#include "platform/Convert.h"
#include "widgets/PageControl.h"
#include "widgets/Ui.h"

#include <QApplication>
#include <QLineEdit>
#include <cstdio>
#include <stdexcept>

KRTile* gTile = nullptr;

KRTile::KRTile() { gTile = this; }

KRTile::~KRTile() { gTile = nullptr; }

namespace {

/// The hourglass for as long as it lives.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

void InvalidateGrids()
{
    KaroForm->DrawGrid1->Invalidate();
    KaroForm->DrawGrid2->Invalidate();
    KaroForm->DrawGrid3->Invalidate();
}

/// A new or loaded tile set's tab becomes the active page, and the strip and
/// the bottom panel take its tile size.
void SizeStripFor(const TileSetRecord& record)
{
    SetVisibleFlag(KaroForm->PageControlTiles, true);
    KaroForm->PageControlTiles->SetActivePage(record.Tab);
    KaroForm->DrawGrid2->SetDefaultColWidth(3 * record.TileWidth);
    KaroForm->DrawGrid2->SetDefaultRowHeight(3 * record.TileHeight);
    SetHeight(KaroForm->PanelBottom, 3 * record.TileHeight + 50);
}

struct DialogTexts {
    std::string name;
    std::string width;
    std::string height;
    std::string path;
};

/// Runs the New Tileset dialog; false on Cancel, also when it raised.
bool AskNewTileSet(DialogTexts& texts)
{
    TDialogNewTileset dialog;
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

} // namespace

TileSetRecord* KRTile::Append(std::unique_ptr<TileSetRecord> record)
{
    std::unique_ptr<TileSetRecord>* link = &First;
    while (*link)
        link = &(*link)->Next;
    *link = std::move(record);
    Current = link->get();
    ++Count;
    return Current;
}

bool KRTile::NewTileSet()
{
    if (!gProject->projectOpen)
        return false;
    DialogTexts texts;
    if (!AskNewTileSet(texts) || texts.path.empty() || texts.name.empty())
        return false;
    // Text that is no number raises ConvertError for the handler's error box.
    int width = StrToInt(texts.width);
    int height = StrToInt(texts.height);
    width = width / 8 * 8;
    height = height / 8 * 8;
    if (width <= 0 || height <= 0)
        return false;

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

    auto record = std::make_unique<TileSetRecord>();
    record->TileWidth = width;
    record->TileHeight = height;
    record->TilesAcross = source.Width() / width;
    record->TilesDown = source.Height() / height;
    record->TileCount = record->TilesAcross * record->TilesDown;
    record->Palette = source.Palette();
    record->Images = ImageList(width, height);
    CutTiles(source, record->Images);
    source = Bitmap();

    record->Tab = KaroForm->PageControlTiles->AddSheet(texts.name);
    record->Name = KaroForm->PageControlTiles->Caption(record->Tab);
    TileSetRecord* added = Append(std::move(record));
    SizeStripFor(*added);
    ShowTileSet(added->Tab, added);
    RemoveDuplicates(false);
    InvalidateGrids();
    return true;
}

void KRTile::ShowTileSet(QWidget* tab, TileSetRecord* record)
{
    if (!tab)
        return;
    for (TileSetRecord* r = First.get(); r && !record; r = r->Next.get()) {
        if (r->Tab == tab)
            record = r;
    }
    if (!record)
        return;
    DrawGrid* strip = KaroForm->DrawGrid2;
    MoveOnto(strip, tab);
    strip->SetRowCount(record->TilesDown);
    strip->SetColCount(record->TilesAcross);
    SetVisibleFlag(strip, true);
    strip->Invalidate();
    if (record->Cells.empty()) {
        record->Cells.resize(size_t(record->TilesAcross) * size_t(record->TilesDown));
        for (size_t p = 0; p < record->Cells.size(); ++p)
            record->Cells[p].TileIndex = int32_t(p);
    }
    Current = record;
    strip->Repaint();
}

bool KRTile::AddTileSetFromChunk(const uint8_t* chunk, size_t size, std::string* error)
{
    TileSetChunkView view;
    std::string why;
    if (!DecodeTileSetChunk(chunk, size, view, why)) {
        if (error)
            *error = why;
        return false;
    }
    auto record = std::make_unique<TileSetRecord>();
    record->TileWidth = view.TileWidth;
    record->TileHeight = view.TileHeight;
    record->TilesAcross = view.TilesAcross;
    record->TilesDown = view.TilesDown;
    record->TileCount = view.TilesAcross * view.TilesDown;
    record->Name = view.Name;
    record->Images = ImageList(view.TileWidth, view.TileHeight);
    BuildTileImages(*record, view);
    record->Tab = KaroForm->PageControlTiles->AddSheet(record->Name);

    TileSetRecord* added = Append(std::move(record));
    SizeStripFor(*added);
    ShowTileSet(added->Tab, added);
    InvalidateGrids();
    return true;
}

void KRTile::BuildTileImages(TileSetRecord& record, const TileSetChunkView& chunk)
{
    record.Palette = chunk.Palette;
    record.Cells = chunk.Cells;
    record.Images.SetPalette(record.Palette);
    record.Images.Reserve(chunk.BlockCount);
    const size_t bytes = record.Images.ImageBytes();
    for (int32_t k = 0; k < chunk.BlockCount; ++k)
        record.Images.AddPixels(chunk.Pixels + size_t(k) * bytes);
    record.TileCount = chunk.BlockCount;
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

    std::unique_ptr<TileSetRecord>* link = &First;
    TileSetRecord* predecessor = nullptr;
    while (link->get() != Current) {
        predecessor = link->get();
        link = &(*link)->Next;
    }
    std::unique_ptr<TileSetRecord> dead = std::move(*link);
    *link = std::move(dead->Next);

    // The first record's successor, or else the predecessor, becomes current.
    Current = predecessor ? predecessor : First.get();
    DrawGrid* strip = KaroForm->DrawGrid2;
    if (Current) {
        MoveOnto(strip, Current->Tab);
        KaroForm->PageControlTiles->SetActivePage(Current->Tab);
        strip->SetRowCount(Current->TilesDown);
        strip->SetColCount(Current->TilesAcross);
    } else {
        MoveOnto(strip, nullptr);
    }
    KaroForm->PageControlTiles->DeleteSheet(dead->Tab);
    dead.reset();
    InvalidateGrids();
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
    if (show) {
        char text[96];
        std::snprintf(text, sizeof text, "Duplicate Tiles Removed : %d\nTiles Remaining : %d", removed,
                      Current->TileCount);
        CurrentUi().MessageBox(MsgKind::Information, text, MsgButtons::Ok);
    }
}
