#include "editor/Tile.h"

#include "dialogs/NewTileset.h"
#include "editor/Brush.h"
#include "editor/Map.h"
#include "editor/ExportHardware.h"
#include "editor/Map.h"
#include "editor/Project.h"
#include "files/PictureReader.h"
#include "files/ProjectFile.h"
#include "model/PaletteBanks.h"
#include "model/TileDedup.h"
#include "model/TileReload.h"
#include "model/TileSetState.h"
#include "platform/Convert.h"
#include "widgets/Controls.h"
#include "widgets/EntryDialog.h"
#include "widgets/DrawGrid.h"
#include "widgets/PageControl.h"
#include "widgets/Ui.h"
#include "widgets/WaitCursor.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <span>

KRTile* gTile = nullptr;

KRTile::KRTile(const EditorControls& controls) : Controls(controls)
{
    gTile = this;
    // Pictures are often saved by writing a new file over the old one, which
    // ends the watch: it is taken up again for every change.
    QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged,
                     [this](const QString& changed) { PictureChanged(changed.toStdString()); });
    // A picture saved by deleting it and writing it anew is missing for a
    // moment, and so not watched; its folder tells when it is back.
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, [this](const QString& folder) {
        const QStringList watched = watcher_.files();
        for (const TileSetRecord* t = First.get(); t; t = t->Next.get()) {
            const QString path = QString::fromStdString(t->PicturePath);
            if (!path.isEmpty() && QFileInfo(path).absolutePath() == QFileInfo(folder).absoluteFilePath() &&
                !watched.contains(path) && QFileInfo::exists(path)) {
                PictureChanged(t->PicturePath);
                return;
            }
        }
    });
}

void KRTile::PictureChanged(const std::string& path)
{
    for (TileSetRecord* t = First.get(); t; t = t->Next.get()) {
        // A change the tile set has already read (a reload that came
        // before the watch's report) is not offered.
        const auto read = readStamps_.find(t);
        if (t->PicturePath == path && (read == readStamps_.end() || read->second != PictureStamp(path))) {
            OfferChangedPicture(t);
            break;
        }
    }
    WatchPictures();
}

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

using TileSetPresence = RecordPresence<KRTile, TileSetRecord, &KRTile::TakeTileSet, &KRTile::PutTileSet>;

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

/// Reads the picture (BMP or PNG) of the path field into source, refusing
/// one that cannot be read or is smaller than one tile.
bool ReadTileBitmap(QLineEdit* field, int width, int height, Bitmap& source)
{
    const std::string path = field->text().toStdString();
    PictureReadResult read;
    {
        const WaitCursor wait;
        read = ReadPicture(path, source);
    }
    if (!read.ok)
        return EntryDialog::RefuseEntry(field, read.message);
    if (source.Width() < width || source.Height() < height)
        return EntryDialog::RefuseEntry(field, "The picture " + path + " (" + IntToStr(source.Width()) + " x " +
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
    if (!added->PicturePath.empty())
        readStamps_[added] = PictureStamp(added->PicturePath);
    WatchPictures();
    SetVisibleFlag(Controls.PageControlTiles, true);
    Controls.PageControlTiles->SetActivePage(added->Tab);
    return added;
}

bool KRTile::NewTileSet(const std::string& picture)
{
    if (!gProject->projectOpen)
        return false;
    // A picture given (dropped on the strip) fills the path, and its base
    // name the name.
    TDialogNewTileset dialog(picture.empty() ? "TileSet" + std::to_string(Count + 1)
                                             : std::filesystem::path(picture).stem().string());
    if (!picture.empty())
        dialog.Edit3->setText(QString::fromStdString(picture));
    // The bitmap is read while the dialog is open, before anything is
    // added: a file that cannot be cut leaves no record and no tab behind,
    // and the dialog keeps every entry for the user to mend the path. An
    // empty name or path makes no tile set.
    int width = 0, height = 0;
    Bitmap source;
    const auto empty = [&] { return dialog.Edit0->text().isEmpty() || dialog.Edit3->text().isEmpty(); };
    // Maps are bound to their tile set by name: a second set of a name
    // would leave them drawn and exported with the first.
    const auto taken = [&] {
        const std::string typed = dialog.Edit0->text().toStdString();
        if (!FindNamed(typed))
            return false;
        EntryDialog::RefuseEntry(dialog.Edit0, "Tile Set Name : '" + typed +
                                                   "' names a tile set already.\nGive a name no tile set has; letter "
                                                   "case counts.");
        return true;
    };
    dialog.CheckEntries = [&] {
        return empty() || (!taken() && ReadTileSide(dialog.Edit1, "Tiles Width", width) &&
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
    if (!dialog.EntriesTaken())
        return false;
    const std::string name = dialog.Edit0->text().toStdString();
    const bool mergeHalfTurns = dialog.CheckHalfTurns->isChecked();

    std::unique_ptr<TileSetRecord> record = TileSetFromBitmap(source, width, height);
    source = Bitmap();
    record->Name = name;
    record->PicturePath = std::filesystem::absolute(dialog.Edit3->text().toStdString()).lexically_normal().string();
    TileSetRecord* added = AddRecord(std::move(record), name);
    ShowTileSet(added->Tab, added);
    RemoveDuplicatesOfCurrent(mergeHalfTurns);
    InvalidateGrids();
    EditStep step;
    step.Caption = "New TileSet";
    step.Actions.push_back(std::make_unique<TileSetPresence>(*this, added, true, nullptr, PositionOf(added)));
    gProject->PushStep(std::move(step));
    return true;
}

void KRTile::ShowTileSet(QWidget* tab, TileSetRecord* record)
{
    ShowOnStrip(tab, record);
    UpdateBudget();
}

void KRTile::UpdateBudget() const { UpdateVramBudget(Controls.LabelVramBudget); }

void KRTile::ShowOnStrip(QWidget* tab, TileSetRecord* record)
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
    // The budget waits for the whole file: the hardware options and the
    // tile sets after this one are not read yet.
    ShowOnStrip(added->Tab, added);
    InvalidateGrids();
}

std::unique_ptr<StepAction> KRTile::AddImportedTileSet(std::unique_ptr<TileSetRecord> record)
{
    const std::string name = record->Name;
    TileSetRecord* added = AddRecord(std::move(record), name);
    ShowTileSet(added->Tab, added);
    InvalidateGrids();
    return std::make_unique<TileSetPresence>(*this, added, true, nullptr, PositionOf(added));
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

    if (changedPicture_ == Current)
        HideChangedPicture();
    TileSetRecord* record = Current;
    const size_t position = PositionOf(record);
    EditStep step;
    step.Caption = "Delete TileSet";
    step.Actions.push_back(std::make_unique<TileSetPresence>(*this, record, false, RemoveCurrentTileSet(), position));
    // A map painted with the set is bound to it no longer, so that its
    // binding names no set that is gone, nor a later one of the same name.
    const bool named = FindNamed(record->Name) != nullptr;
    for (MapRecord* map = named ? nullptr : gMap->First.get(); map; map = map->Next.get()) {
        if (map->TileSetName != record->Name)
            continue;
        map->TileSetName.clear();
        step.Actions.push_back(std::make_unique<CallbackAction>(
            [map, name = record->Name] { map->TileSetName = name; }, [map] { map->TileSetName.clear(); }));
    }
    gProject->PushStep(std::move(step));
    return true;
}

std::unique_ptr<TileSetRecord> KRTile::RemoveCurrentTileSet()
{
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
    dead->Tab = nullptr;
    WatchPictures();
    InvalidateGrids();
    UpdateVramBudget(Controls.LabelVramBudget);
    return dead;
}

std::unique_ptr<TileSetRecord> KRTile::TakeTileSet(TileSetRecord* record)
{
    Current = record;
    return RemoveCurrentTileSet();
}

void KRTile::PutTileSet(size_t position, std::unique_ptr<TileSetRecord> record)
{
    record->Tab = Controls.PageControlTiles->InsertSheet(int(position), record->Name);
    SetVisibleFlag(Controls.PageControlTiles, true);
    Reveal(*InsertAt(position, std::move(record)));
    WatchPictures();
}

void KRTile::Reveal(TileSetRecord& record)
{
    Controls.PageControlTiles->SetActivePage(record.Tab);
    ShowTileSet(record.Tab, &record);
    InvalidateGrids();
}

void KRTile::DeleteAllTileSets()
{
    while (Current)
        RemoveCurrentTileSet();
}

int KRTile::RemoveDuplicatesOfCurrent(bool mergeHalfTurns)
{
    if (!Current || Current->Images.Count() == 0)
        return -1;
    int removed = 0;
    {
        const WaitCursor wait;
        removed = RemoveDuplicateTiles(Current->Cells, Current->Images, mergeHalfTurns);
    }
    // Only a tile set whose cells do not follow its images gives -1; every
    // tile set made or loaded here does, so there is nothing to report.
    if (removed > 0)
        Current->TileCount -= removed;
    return removed;
}

void KRTile::RemoveDuplicates()
{
    TileSetRecord* record = Current;
    if (!record)
        return;
    TileSetState before = StateOf(*record);
    const int removed = RemoveDuplicatesOfCurrent();
    if (removed < 0)
        return;
    if (removed > 0) {
        EditStep step;
        step.Caption = "Remove Duplicate Tiles";
        step.Actions.push_back(std::make_unique<ShownAfterAction>(
            TileSetStateAction(*record, std::move(before), StateOf(*record)), [this, record] { Reveal(*record); }));
        gProject->PushStep(std::move(step));
        InvalidateGrids();
    }
    char text[96];
    std::snprintf(text, sizeof text, "Duplicate Tiles Removed : %d\nTiles Remaining : %d", removed, record->TileCount);
    CurrentUi().MessageBox(MsgKind::Information, text, MsgButtons::Ok);
}

void KRTile::ArrangePalette()
{
    TileSetRecord* record = Current;
    if (!record || record->Images.Count() == 0)
        return;
    EnsureCells(*record);
    PaletteBankArrangement arranged;
    {
        const WaitCursor wait;
        const size_t bytes = record->Images.ImageBytes();
        arranged = ArrangePaletteBanks(
            record->Palette, {record->Images.Pixels(0), bytes * size_t(record->Images.Count())}, bytes,
            record->Cells, record->TilesAcross);
    }
    if (arranged.Result != PaletteBankArrangement::Outcome::Arranged) {
        const bool refused = arranged.Result != PaletteBankArrangement::Outcome::AlreadyInRows;
        CurrentUi().MessageBox(refused ? MsgKind::Warning : MsgKind::Information,
                               PaletteBankMessage(arranged, record->Name), MsgButtons::Ok);
        return;
    }
    TileSetState before = StateOf(*record);
    TileSetState after = before;
    after.Palette = arranged.Palette;
    after.Images.Clear();
    std::copy(arranged.Pixels.begin(), arranged.Pixels.end(), after.Images.AppendImages(before.Images.Count()));
    after.Images.SetPalette(arranged.Palette);
    Restore(*record, after);
    EditStep step;
    step.Caption = "Arrange Palette for 16 Colours";
    step.Actions.push_back(
        std::make_unique<ShownAfterAction>(TileSetStateAction(*record, std::move(before), std::move(after)),
                                           [this, record] { Reveal(*record); }));
    gProject->PushStep(std::move(step));
    InvalidateGrids();
    CurrentUi().MessageBox(MsgKind::Information, PaletteBankArrangedMessage(arranged, record->Name), MsgButtons::Ok);
}

void KRTile::EditCurrentLayout(const std::string& caption,
                               const std::function<std::optional<GridRect>(TileSetRecord& tiles)>& edit)
{
    TileSetRecord* tiles = Current;
    if (!tiles)
        return;
    const std::vector<MapCell> before = tiles->Cells;
    const std::optional<GridRect> changed = edit(*tiles);
    if (!changed)
        return;
    Controls.DrawGrid2->InvalidateCells(*changed);
    gProject->PushStep(CellEditStep(caption, tiles->Cells, tiles->TilesAcross, before));
}

void KRTile::ShowChanges(const StepChanges& changes)
{
    for (const CellChange& change : changes.Cells) {
        TileSetRecord* tiles = First.get();
        while (tiles && &tiles->Cells != change.Cells)
            tiles = tiles->Next.get();
        if (!tiles)
            continue;
        if (tiles != Current) {
            Reveal(*tiles);
        } else {
            Controls.DrawGrid2->InvalidateCells(change.Area);
        }
    }
    if (changes.Actions && Current) {
        ShowTileSet(Current->Tab, Current);
        InvalidateGrids();
    }
}

namespace {

/// Every map and brush, as the grids a reload changes: maps in list order,
/// then the named brushes, then the user brush.
std::vector<ReloadGrid> GridsOf(const std::vector<MapRecord*>& maps, const std::vector<BrushRecord*>& brushes)
{
    std::vector<ReloadGrid> grids;
    for (MapRecord* m : maps)
        grids.push_back({"Map '" + m->Name + "'", m->Width, m->Cells});
    for (BrushRecord* b : brushes)
        grids.push_back({b == &gBrush->UserBrush ? std::string("The user brush") : "Brush '" + b->Name + "'", b->Width,
                         b->Cells()});
    return grids;
}

std::vector<MapRecord*> AllMaps()
{
    std::vector<MapRecord*> maps;
    for (MapRecord* m = gMap->First.get(); m; m = m->Next.get())
        maps.push_back(m);
    return maps;
}

/// The maps whose cells name tiles of tiles: those last painted with it,
/// and those never painted when tiles is the first set, the one they are
/// exported with.
std::vector<MapRecord*> MapsOf(const TileSetRecord& tiles)
{
    std::vector<MapRecord*> maps = AllMaps();
    const bool first = gTile->First.get() == &tiles;
    std::erase_if(maps, [&](const MapRecord* m) {
        return m->TileSetName.empty() ? !first : m->TileSetName != tiles.Name;
    });
    return maps;
}

std::vector<BrushRecord*> AllBrushes()
{
    std::vector<BrushRecord*> brushes;
    for (BrushRecord* b = gBrush->Brushes.get(); b; b = b->Next.get())
        brushes.push_back(b);
    brushes.push_back(&gBrush->UserBrush);
    return brushes;
}

/// The brushes whose cells name tiles of tiles. A brush does not record the
/// set it was grabbed from, so they follow a reload only while the project
/// has that one tile set.
std::vector<BrushRecord*> BrushesOf(const TileSetRecord& tiles)
{
    if (gTile->First.get() != &tiles || tiles.Next)
        return {};
    return AllBrushes();
}

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

} // namespace

bool KRTile::Holds(const TileSetRecord* record) const
{
    for (const TileSetRecord* t = First.get(); t; t = t->Next.get()) {
        if (t == record)
            return true;
    }
    return false;
}

bool KRTile::ReloadPicture(TileSetRecord* record)
{
    if (!record)
        record = Current;
    if (!record)
        return false;
    if (record->PicturePath.empty()) {
        CurrentUi().MessageBox(MsgKind::Error,
                               "The tile set '" + record->Name +
                                   "' does not know the picture it was cut from: it comes from a project file that "
                                   "does not say.\nMake a new tile set from the picture instead.",
                               MsgButtons::Ok);
        return false;
    }
    const std::vector<MapRecord*> maps = MapsOf(*record);
    const std::vector<BrushRecord*> brushes = BrushesOf(*record);
    const std::vector<ReloadGrid> grids = GridsOf(maps, brushes);
    TileReload plan;
    {
        const WaitCursor wait;
        Bitmap picture;
        readStamps_[record] = PictureStamp(record->PicturePath);
        const PictureReadResult read = ReadPicture(record->PicturePath, picture);
        if (read.ok)
            plan = PlanTileReload(*record, picture, grids, record->PicturePath);
        else
            plan.Message = read.message + "\nThe tile set is left as it was.";
    }
    if (!plan.Ok) {
        CurrentUi().MessageBox(MsgKind::Error, plan.Message, MsgButtons::Ok);
        return false;
    }
    if (changedPicture_ == record)
        HideChangedPicture();
    const std::string name = FileName(record->PicturePath);
    if (plan.ChangesNothing()) {
        Controls.StatusBar1->showMessage(QString::fromStdString("Reloaded " + name + ": nothing changed."));
        return true;
    }

    // One step of the history: the tile set before and after, a patch of
    // each map over the cells the reload changed, and the brushes' cells.
    std::vector<std::vector<MapCell>> mapsBefore(maps.size());
    for (size_t g = 0; g < maps.size(); ++g) {
        if (!plan.Changes[g].empty())
            mapsBefore[g] = maps[g]->Cells;
    }
    ApplyTileReload(plan, *record, grids, false);
    EditStep step;
    step.Caption = "Reload Picture";
    for (size_t g = 0; g < maps.size(); ++g) {
        if (plan.Changes[g].empty())
            continue;
        if (const std::optional<GridRect> area = ChangedArea(mapsBefore[g], maps[g]->Cells, maps[g]->Width))
            step.Patches.push_back(MakePatch(maps[g]->Cells, maps[g]->Width, mapsBefore[g], *area));
    }
    step.Actions.push_back(TileSetStateAction(*record, std::move(plan.Before), std::move(plan.After)));
    // A brush keeps its cells in one of two places, and grabs replace them
    // outside the history: each cell is written back only while it still
    // holds what the reload (or its undo) left there.
    using BrushChanges = std::vector<std::pair<BrushRecord*, std::vector<ReloadCellChange>>>;
    auto brushChanges = std::make_shared<BrushChanges>();
    for (size_t b = 0; b < brushes.size(); ++b) {
        if (!plan.Changes[maps.size() + b].empty())
            brushChanges->push_back({brushes[b], plan.Changes[maps.size() + b]});
    }
    if (!brushChanges->empty()) {
        auto put = [brushChanges](bool undo) {
            const std::vector<BrushRecord*> now = AllBrushes();
            for (const auto& [brush, cells] : *brushChanges) {
                if (std::find(now.begin(), now.end(), brush) == now.end())
                    continue;
                const std::span<MapCell> held = brush->Cells();
                for (const ReloadCellChange& change : cells) {
                    if (change.Index < held.size() && held[change.Index] == (undo ? change.After : change.Before))
                        held[change.Index] = undo ? change.Before : change.After;
                }
            }
        };
        step.Actions.push_back(std::make_unique<CallbackAction>([put] { put(true); }, [put] { put(false); }));
    }
    gProject->PushStep(std::move(step));
    if (record == Current)
        ShowTileSet(record->Tab, record);
    InvalidateGrids();
    Controls.StatusBar1->showMessage(QString::fromStdString(
        "Reloaded " + name + ": " + std::to_string(plan.Kept) + " tiles found again, " + std::to_string(plan.Edited) +
        " edited, " + std::to_string(plan.Added) + " new, " + std::to_string(plan.Gone) + " gone."));
    const std::string gone = GoneTilesMessage(plan, grids);
    if (!gone.empty())
        CurrentUi().MessageBox(MsgKind::Warning, gone, MsgButtons::Ok);
    return true;
}

void KRTile::ReloadChangedPicture()
{
    TileSetRecord* record = changedPicture_;
    if (!record || !Holds(record))
        return;
    if (record != Current) {
        Controls.PageControlTiles->SetActivePage(record->Tab);
        ShowTileSet(record->Tab, record);
    }
    ReloadPicture(record);
}

std::pair<qint64, QDateTime> KRTile::PictureStamp(const std::string& path)
{
    const QFileInfo info(QString::fromStdString(path));
    return {info.size(), info.lastModified()};
}

void KRTile::WatchPictures()
{
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty())
        watcher_.removePaths(watcher_.directories());
    QStringList paths;
    for (const TileSetRecord* t = First.get(); t; t = t->Next.get()) {
        const QString path = QString::fromStdString(t->PicturePath);
        if (path.isEmpty())
            continue;
        if (!paths.contains(path) && QFileInfo::exists(path))
            paths << path;
        const QString folder = QFileInfo(path).absolutePath();
        if (!paths.contains(folder) && QFileInfo(folder).isDir())
            paths << folder;
    }
    if (!paths.isEmpty())
        watcher_.addPaths(paths);
    for (auto it = readStamps_.begin(); it != readStamps_.end();)
        it = Holds(it->first) ? std::next(it) : readStamps_.erase(it);
}

void KRTile::OfferChangedPicture(TileSetRecord* record)
{
    changedPicture_ = record;
    Controls.LabelPictureChanged->setText(
        QString::fromStdString("The picture " + FileName(record->PicturePath) + " of tile set '" + record->Name +
                               "' has changed on disk."));
    Controls.LabelPictureChanged->setVisible(true);
    Controls.ButtonReloadPicture->setVisible(true);
}

void KRTile::HideChangedPicture()
{
    changedPicture_ = nullptr;
    Controls.LabelPictureChanged->setVisible(false);
    Controls.ButtonReloadPicture->setVisible(false);
}
