#pragma once

#include "model/MapCell.h"
#include "platform/ImageList.h"
#include "platform/PaletteEntry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QWidget;
struct TileSetChunkView;

/// One tile set cut from a bitmap: its distinct tile images, and for every
/// tile position of the source which image stands there and how mirrored.
struct TileSetRecord {
    int32_t TileCount = 0;
    int32_t TileWidth = 0;
    int32_t TileHeight = 0;
    int32_t TilesAcross = 0;
    int32_t TilesDown = 0;
    ImageList Images;
    QWidget* Tab = nullptr;
    std::unique_ptr<TileSetRecord> Next;
    /// TilesAcross x TilesDown cells, row-major; empty until first shown.
    std::vector<MapCell> Cells;
    std::string Name;
    Palette256 Palette{};
};

/// The tile sets of the project, in order of creation, and the current one.
class KRTile {
public:
    KRTile();
    ~KRTile();
    KRTile(const KRTile&) = delete;
    KRTile& operator=(const KRTile&) = delete;

    /// The New TileSet command: asks for a name, tile size and bitmap,
    /// cuts the bitmap into tiles and removes repeated tiles.
    bool NewTileSet();
    /// Makes the tile set of tab (or record) current and moves the tile
    /// strip onto its tab.
    void ShowTileSet(QWidget* tab, TileSetRecord* record);
    /// Rebuilds one tile set from a tile-set chunk of size bytes of the
    /// project file, makes it current and shows it. A damaged chunk adds
    /// nothing: false, with the reason in error when given.
    bool AddTileSetFromChunk(const uint8_t* chunk, size_t size, std::string* error = nullptr);
    /// Fills Palette, Cells, Images and TileCount of record from a decoded
    /// chunk: each position without the duplicate mark takes the next block.
    void BuildTileImages(TileSetRecord& record, const TileSetChunkView& chunk);
    /// Deletes the current tile set, asking first when confirm is set.
    bool DeleteTileSet(bool confirm);
    void DeleteAllTileSets();
    /// Removes the current tile set's repeated tiles; show reports the result.
    void RemoveDuplicates(bool show);

    int32_t Count = 0;
    std::unique_ptr<TileSetRecord> First;
    TileSetRecord* Current = nullptr;

private:
    /// Links record at the end of the list and makes it current; counts it.
    TileSetRecord* Append(std::unique_ptr<TileSetRecord> record);
};

extern KRTile* gTile;
