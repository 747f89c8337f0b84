#pragma once

#include "files/ExportFraming.h"
#include "files/MapExport.h"
#include "files/ProjectFile.h"
#include "files/TileExport.h"
#include "model/MapRecord.h"
#include "model/TileSetRecord.h"
#include "platform/Bitmap.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/// A project made of the editor's own records, saved as its Save does: map
/// records, named brushes, and tile sets cut from a bitmap and cleared of
/// repeated tiles as New TileSet leaves them.
struct EditorProject {
    std::vector<std::unique_ptr<MapRecord>> maps;
    /// Named brushes: a name and cells, as the project file keeps them.
    std::vector<ProjectGrid> brushes;
    std::vector<std::unique_ptr<TileSetRecord>> tileSets;

    MapRecord& AddMap(const std::string& name, int width, int height, const std::vector<MapCell>& cells);
    /// Cuts source into tiles of tileWidth x tileHeight and removes the
    /// repeated ones, as File > New TileSet does.
    TileSetRecord& AddTileSet(const std::string& name, const Bitmap& source, int tileWidth, int tileHeight);

    /// The project file, built from the records as File > Save builds it.
    std::vector<uint8_t> Image() const;
    /// Writes Image() to path.
    void Save(const std::string& path) const;
};

/// A bitmap of width x height pixels, pixel (x, y) given by value, with a
/// palette of distinct colours.
Bitmap MakeBitmap(int width, int height, const std::function<uint8_t(int x, int y)>& value);

/// The source and header Export > Map writes for map under these paths.
MapExportText MenuMapExport(const MapRecord& map, const std::string& sourcePath, const std::string& headerPath,
                            const FramingDates& dates, const MapExportOptions& options = {});

/// The source and header Export > Tiles streams into its files for set.
struct TileExportText {
    std::string source;
    std::string header;
};
TileExportText MenuTileExport(const TileSetRecord& set, const std::string& sourcePath, const std::string& headerPath,
                              const FramingDates& dates, const TileExportOptions& options = {});
