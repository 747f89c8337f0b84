#pragma once

#include "editor/EditorControls.h"
#include "model/EditHistory.h"
#include "model/RecordList.h"
#include "model/TileSetRecord.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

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

    /// The New TileSet command: asks for a name, tile size and bitmap,
    /// cuts the bitmap into tiles and removes repeated tiles.
    bool NewTileSet();
    /// Makes the tile set of tab (or record) current and moves the tile
    /// strip onto its tab, with cells of three times its tile size.
    void ShowTileSet(QWidget* tab, TileSetRecord* record);
    /// Rebuilds one tile set from its chunk of the project file, as the
    /// project decoder read it, on a new tab captioned with its name; makes
    /// it current and shows it. Its cells stay as stored: no duplicate scan.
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

    /// Tile sets made or loaded in this run; numbers the proposed names.
    int32_t Count = 0;

private:
    /// Appends record on a new tab captioned name, counts it and makes its
    /// tab active.
    TileSetRecord* AddRecord(std::unique_ptr<TileSetRecord> record, const std::string& name);
    /// Unlinks the current tile set and its tab and shows the next one.
    std::unique_ptr<TileSetRecord> RemoveCurrentTileSet();
    /// Removes the current tile set's repeated tiles; how many, or -1 when
    /// there was nothing to scan.
    int RemoveDuplicatesOfCurrent();
    /// Repaints the map grid, the tile strip and the brush view.
    void InvalidateGrids() const;
    /// The strip shows record's tiles at three times their size, and the
    /// bottom panel has room for one row of them, but never more than half
    /// the window: taller tiles scroll.
    void SizeStripFor(const TileSetRecord& record) const;

    EditorControls Controls;
};

extern KRTile* gTile;
