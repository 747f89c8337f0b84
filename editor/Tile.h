#pragma once

#include "editor/EditorControls.h"
#include "model/EditHistory.h"
#include "model/RecordList.h"
#include "model/TileSetRecord.h"

#include <QDateTime>
#include <QFileSystemWatcher>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class QWidget;
struct ProjectTileSet;

/// The tile sets of the project, in order of creation (First), and the
/// current one (Current), each on its own tab of the tile page control.
class KRTile : public RecordList<TileSetRecord> {
public:
    explicit KRTile(const EditorControls& controls);
    ~KRTile();
    KRTile(const KRTile&) = delete;
    KRTile& operator=(const KRTile&) = delete;

    /// The New TileSet command: asks for a name, tile size and picture (BMP
    /// or PNG), cuts the picture into tiles and removes repeated tiles. A
    /// picture given (a file dropped on the strip) fills the dialog's path,
    /// and its base name the name field.
    bool NewTileSet(const std::string& picture = {});
    /// Makes the tile set of tab (or record) current and moves the tile
    /// strip onto its tab, with cells of three times its tile size.
    void ShowTileSet(QWidget* tab, TileSetRecord* record);
    /// Shows the current map's VRAM budget in the status bar.
    void UpdateBudget() const;
    /// Rebuilds one tile set from its chunk of the project file, as the
    /// project decoder read it, on a new tab captioned with its name; makes
    /// it current and shows it. Its cells stay as stored: no duplicate scan.
    /// The budget is left to the reader, once every chunk is in.
    void AddTileSetFromChunk(ProjectTileSet&& chunk);
    /// Adds a tile set cut and scanned elsewhere (a TMX import) on a new tab
    /// captioned with its name; makes it current and shows it. Returns the
    /// history action of its addition: undo takes it out, redo puts it back.
    std::unique_ptr<StepAction> AddImportedTileSet(std::unique_ptr<TileSetRecord> record);
    /// Deletes the current tile set, asking first when confirm is set, as
    /// one step ("Delete TileSet").
    bool DeleteTileSet(bool confirm);
    void DeleteAllTileSets();
    /// The Remove Duplicate Tiles command: removes the current tile set's
    /// repeated tiles as one step and reports the result.
    void RemoveDuplicates();
    /// The Arrange Palette for 16 Colours command: sorts the current tile
    /// set's colours into palette banks so that each tile uses one, and
    /// rewrites its palette and pixels as one step; says why when it
    /// cannot or need not.
    void ArrangePalette();
    /// Runs edit on the current tile set's layout cells as one step
    /// captioned caption (edit returns the strip cells it changed) and
    /// repaints what changed. Nothing without a current tile set.
    void EditCurrentLayout(const std::string& caption,
                           const std::function<std::optional<GridRect>(TileSetRecord& tiles)>& edit);
    /// After an undo or redo: a tile set whose layout changed becomes
    /// current when it is not and the changed cells repaint; after actions
    /// the current tile set shows afresh.
    void ShowChanges(const StepChanges& changes);
    /// Unlinks record with its tab, as a deletion does; for the steps.
    std::unique_ptr<TileSetRecord> TakeTileSet(TileSetRecord* record);
    /// Links record in at position on a new tab there, current and shown.
    void PutTileSet(size_t position, std::unique_ptr<TileSetRecord> record);
    /// Makes record current on its active tab and repaints every grid.
    void Reveal(TileSetRecord& record);

    /// The Reload Picture command: reads record's picture again (the current
    /// tile set's when record is null) and matches its tiles with the old
    /// ones over the maps and brushes that show its tiles (MapsOf,
    /// BrushesOf in Tile.cpp), as one step of the history. Says why
    /// when the picture cannot be read or cut; lists the cells of tiles
    /// that are gone. True when the tile set was reloaded.
    bool ReloadPicture(TileSetRecord* record = nullptr);
    /// Reloads the tile set whose picture the status bar says has changed.
    void ReloadChangedPicture();
    /// Watches the pictures of every tile set for changes on disk.
    void WatchPictures();

    /// Tile sets made or loaded in this run; numbers the proposed names.
    int32_t Count = 0;

private:
    /// Offers Reload Picture in the status bar for record, whose picture
    /// changed on disk; HideChangedPicture takes the offer away.
    void OfferChangedPicture(TileSetRecord* record);
    void HideChangedPicture();
    /// The watch saw the picture at path change, vanish or come back:
    /// offers its reload unless the tile set has read it so, and watches
    /// the pictures again.
    void PictureChanged(const std::string& path);
    /// Whether record is one of the tile sets.
    bool Holds(const TileSetRecord* record) const;

    /// The size and time of a picture file, to tell a change from one read.
    static std::pair<qint64, QDateTime> PictureStamp(const std::string& path);

    QFileSystemWatcher watcher_;
    /// For each tile set, its picture file as last read.
    std::map<const TileSetRecord*, std::pair<qint64, QDateTime>> readStamps_;
    TileSetRecord* changedPicture_ = nullptr;

    /// Appends record on a new tab captioned name, counts it and makes its
    /// tab active.
    TileSetRecord* AddRecord(std::unique_ptr<TileSetRecord> record, const std::string& name);
    /// Unlinks the current tile set and its tab and shows the next one.
    std::unique_ptr<TileSetRecord> RemoveCurrentTileSet();
    /// Removes the current tile set's repeated tiles (with mergeHalfTurns
    /// also tiles equal to an earlier one turned half round); how many, or -1 when
    /// there was nothing to scan.
    int RemoveDuplicatesOfCurrent(bool mergeHalfTurns = false);
    /// Repaints the map grid, the tile strip and the brush view.
    void InvalidateGrids() const;
    /// The strip shows record's tiles at three times their size, and the
    /// bottom panel has room for one row of them, but never more than half
    /// the window: taller tiles scroll.
    void SizeStripFor(const TileSetRecord& record) const;
    /// ShowTileSet without the budget.
    void ShowOnStrip(QWidget* tab, TileSetRecord* record);

    EditorControls Controls;
};

extern KRTile* gTile;
