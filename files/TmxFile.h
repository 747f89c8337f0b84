#pragma once

#include "model/MapCell.h"
#include "model/TileSetRecord.h"
#include "platform/Bitmap.h"
#include "platform/ImageList.h"
#include "platform/PaletteEntry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

// TMX and TSX files of the general-purpose tile map editor (Tiled): the
// current map as an orthogonal TMX map with its tile set in a TSX file and
// one PNG, and the way back into a map and tile set of this editor.

/// The flag bits of a TMX global tile id; the low 28 bits are the id.
constexpr uint32_t TmxFlipHorizontal = 0x80000000u;
constexpr uint32_t TmxFlipVertical = 0x40000000u;
constexpr uint32_t TmxFlipDiagonal = 0x20000000u;
/// Hexagonal maps' 120-degree turn; no orthogonal map has it.
constexpr uint32_t TmxRotateHex = 0x10000000u;
constexpr uint32_t TmxIdMask = 0x0FFFFFFFu;

/// Tiles across the PNG of an export: 16, so that 8 x 8 tiles make a
/// picture 128 pixels wide, which a tile set panel shows without scrolling
/// sideways, and a tile's place reads as row and column in hexadecimal.
/// The last row is filled with copies of tile 0.
constexpr int TmxTileColumns = 16;

/// The largest map the import makes, each way: the largest New Map makes.
constexpr int TmxMaxMapSide = 64;

/// The name of the image-less tile set whose tile k stands for collision
/// code k, and of the tile layer that uses it.
inline constexpr const char* TmxCollisionName = "collision";

/// The three files of a TMX export, as bytes.
struct TmxExportFiles {
    std::string tmx;
    std::string tsx;
    std::string png;
};

/// What the TMX export is made from: a map and the tile set it shows.
struct TmxExportSource {
    std::string mapName;
    std::span<const MapCell> cells;
    int width = 0;
    int height = 0;
    std::string tileSetName;
    const ImageList* images = nullptr;
    const Palette256* palette = nullptr;
};

/// The TMX map, TSX tile set and PNG of a map. The map names the tile set
/// file tsxName (beside it), the tile set the picture pngName. One tile layer
/// "tiles" in CSV: a cell of tile i is global id i + 1, XFlip adds bit 31,
/// YFlip bit 30. A second tile layer "collision" gives each cell's collision
/// code c as tile c of an image-less tile set "collision" embedded in the
/// map (global id first + c; 0 for code 0), whose 32 tiles carry the code's
/// left, right and up as properties. The PNG holds the kept tiles in index
/// order, TmxTileColumns across. Throws std::invalid_argument when the map
/// has no tile set image, its size does not match its cells or a cell names
/// a tile the tile set does not have (the message names the cell).
TmxExportFiles BuildTmxExport(const TmxExportSource& source, const std::string& tsxName, const std::string& pngName);

/// The TMX map of a name the user chose: as chosen, with ".tmx" added when
/// it has no extension and in place of ".tsx" or ".png", which name the
/// files beside it.
std::string TmxMapPath(const std::string& chosen);
/// The TSX and PNG files beside a TMX path: its name with the extensions
/// "tsx" and "png".
std::string TmxTileSetPath(const std::string& tmxPath);
std::string TmxPicturePath(const std::string& tmxPath);

/// One tile set of a TMX map as read.
struct TmxTileSet {
    uint32_t firstGid = 0;
    std::string name;
    int tileWidth = 0;
    int tileHeight = 0;
    /// The image's source as written, resolved against the file that names
    /// it (the TSX for an external tile set, else the map) in imageFolder.
    std::string imageSource;
    std::string imageFolder;
    int imageWidth = 0;
    int imageHeight = 0;
    bool hasImage = false;
    int columns = -1;
};

/// One tile layer: its name and width x height global ids, row-major.
struct TmxLayer {
    std::string name;
    std::vector<uint32_t> gids;
};

/// A TMX map as read, before its picture is cut.
struct TmxMap {
    int width = 0;
    int height = 0;
    int tileWidth = 0;
    int tileHeight = 0;
    /// The map's "name" property, empty when it has none.
    std::string name;
    std::vector<TmxTileSet> tileSets;
    std::vector<TmxLayer> layers;
};

/// Gives the bytes of the external tile set source (as written in the map)
/// and the folder its image is resolved in, or false and a message.
using TsxLoader = std::function<bool(const std::string& source, std::vector<uint8_t>& bytes, std::string& folder,
                                     std::string& error)>;

struct TmxParseResult {
    bool ok = false;
    std::string message;
    TmxMap map;
};

// Reading, from here on, is built with karo_core (files/TmxReader.cpp): it
// parses with Qt's XML reader, which karo_model and karo-export do not link.

/// Reads a TMX map through QXmlStreamReader: orthogonal, finite, 1 to
/// TmxMaxMapSide cells each way; tile sets embedded or external (loadTsx);
/// tile layers in CSV, base64 or base64 with zlib. Refused with one message
/// each: XML that is not well formed, other orientations, infinite maps,
/// sizes out of range, gzip and zstd layers, the old XML layer format,
/// layers of another size, group layers, tile sets with margin or spacing
/// and image collections.
TmxParseResult ParseTmx(std::span<const uint8_t> bytes, const std::string& mapFolder, const TsxLoader& loadTsx);

/// What an import gives: a tile set cut and scanned as New TileSet does and
/// the map's cells in it, or the reason nothing was made.
struct TmxImportResult {
    bool ok = false;
    std::string message;
    std::unique_ptr<TileSetRecord> tileSet;
    std::string mapName;
    int width = 0;
    int height = 0;
    std::vector<MapCell> cells;
};

/// Turns a map read by ParseTmx and its tile set's picture into a tile set
/// and cells: the picture is cut into tiles row by row and repeated tiles
/// removed; each cell names the kept tile that shows its tile's picture,
/// the flips of both composed; an empty cell (global id 0) is tile 0. The
/// "collision" layer, when there is one, gives the cells' collision codes.
/// Refused: a map without tile set or with several (the image-less
/// collision set aside), several tile layers, tile sizes that differ from
/// the map's or are no multiple of 8, a picture of another size than its
/// tile set says or smaller than a tile, a diagonal flip (naming the cell)
/// and a cell naming a tile the picture does not have.
TmxImportResult AssembleTmxImport(const TmxMap& map, const Bitmap& picture, const std::string& fallbackName);

/// The picture tile set of map (the one with an image), or null with the
/// reason in message.
const TmxTileSet* TmxPictureTileSet(const TmxMap& map, std::string& message);

/// Imports the TMX file at path: reads it, its external tile set (resolved
/// against the map's folder) and the tile set's picture (a palettised BMP
/// or PNG, resolved against the file that names it), then assembles the
/// tile set and the map; the map is named after its "name" property, else
/// after the file.
TmxImportResult ImportTmx(const std::string& path);
