#pragma once

#include "model/MapCell.h"
#include "platform/ImageList.h"
#include "platform/PaletteEntry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QWidget;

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
    /// Deletes the current tile set, asking first when confirm is set.
    bool DeleteTileSet(bool confirm);
    void DeleteAllTileSets();
    /// Removes the current tile set's repeated tiles; show reports the result.
    void RemoveDuplicates(bool show);

    int32_t Count = 0;
    std::unique_ptr<TileSetRecord> First;
    TileSetRecord* Current = nullptr;
};

extern KRTile* gTile;
