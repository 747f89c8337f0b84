#pragma once

#include "editor/EditorControls.h"
#include "model/RecordList.h"
#include "model/TileSetRecord.h"

#include <cstddef>
#include <cstdint>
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
    /// captioned with its name; makes it current and shows it.
    void AddImportedTileSet(std::unique_ptr<TileSetRecord> record);
    /// Deletes the current tile set, asking first when confirm is set.
    bool DeleteTileSet(bool confirm);
    void DeleteAllTileSets();
    /// Removes the current tile set's repeated tiles; show reports the result.
    void RemoveDuplicates(bool show);

    /// Tile sets made or loaded in this run; numbers the proposed names.
    int32_t Count = 0;

private:
    /// Appends record on a new tab captioned name, counts it and makes its
    /// tab active.
    TileSetRecord* AddRecord(std::unique_ptr<TileSetRecord> record, const std::string& name);
    /// Repaints the map grid, the tile strip and the brush view.
    void InvalidateGrids() const;
    /// The strip shows record's tiles at three times their size, and the
    /// bottom panel has room for one row of them, but never more than half
    /// the window: taller tiles scroll.
    void SizeStripFor(const TileSetRecord& record) const;

    EditorControls Controls;
};

extern KRTile* gTile;
