#pragma once

#include "files/TileSetChunk.h"
#include "model/MapCell.h"
#include "platform/PaletteEntry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class ImageList;

// Encoding and decoding of the project file (.kro): a 16-byte header and a
// chain of map, brush and tile-set chunks. The byte layout is described in
// ProjectFile.cpp, above the code that writes and reads it.

/// The chunk type bytes of a map and of a brush (a tile set's is
/// TileSetChunkType, 4).
constexpr uint8_t MapChunkType = 1;
constexpr uint8_t BrushChunkType = 2;
/// The chunk type byte of a tile set's picture path.
constexpr uint8_t PictureChunkType = 6;
/// The chunk of the hardware export: each map's tile set and export name,
/// and the export's options.
constexpr uint8_t HardwareChunkType = 5;
/// The bytes before the first chunk.
constexpr size_t ProjectHeaderSize = 16;
/// The longest name a chunk keeps, in bytes, before its terminating NUL.
constexpr size_t MaxChunkNameLength = 63;
/// The largest project file: its offsets are 32-bit, so no file this
/// program writes is longer.
constexpr uint64_t MaxProjectFileSize = UINT32_MAX;
/// The largest map a project file may hold on each side. New Map makes at
/// most 64 x 64 cells, but a file may keep larger maps, up to a 1024 x 1024
/// map of 8 MiB of cells; they load, show, edit, export and save as stored.
constexpr int32_t MaxStoredMapSide = 1024;
/// The largest brush on each side: a grab from the tile strip of the widest
/// tile set, 8-pixel tiles across the widest picture.
constexpr int32_t MaxStoredBrushSide = MaxChunkTileSide / 8;

/// A map or a named brush to write: a name and Width x Height cells,
/// row-major, borrowed from the caller. Cells the span lacks are written as
/// zero cells; cells past Width x Height are not written.
struct ProjectGridView {
    std::string_view Name;
    int32_t Width = 0;
    int32_t Height = 0;
    std::span<const MapCell> Cells;
};

/// A tile set to write, borrowed from the caller: Cells holds one cell per
/// position (TilesAcross x TilesDown), Pixels the blocks of its images, image
/// k at byte k x TileWidth x TileHeight (ImageBlocks gives them for an
/// ImageList). Palette entries, cells and pixel bytes the spans lack are
/// written as zeros; so are the blocks of positions past the last image.
struct ProjectTileSetView {
    std::string_view Name;
    int32_t TileWidth = 0;
    int32_t TileHeight = 0;
    int32_t TilesAcross = 0;
    int32_t TilesDown = 0;
    std::span<const PaletteEntry> Palette;
    std::span<const MapCell> Cells;
    std::span<const uint8_t> Pixels;
    /// The picture the tiles were cut from, as it is to be stored
    /// (StoredPicturePath); empty writes no picture chunk.
    std::string_view PicturePath;
};

/// What the hardware export keeps of one map: the tile set it is painted
/// with and the name its arrays get, each empty when not set.
struct ProjectMapHardware {
    std::string TileSet;
    std::string ExportName;
    bool operator==(const ProjectMapHardware&) const = default;
};

/// The hardware export's part of a project: its options (Form 0 C arrays,
/// 1 binary files; Lz77 compression; FourBpp 16-colour tiles) and one entry
/// per map, in map order.
struct ProjectHardware {
    uint8_t Form = 0;
    bool Lz77 = false;
    std::vector<ProjectMapHardware> Maps;
    bool FourBpp = false;
    bool operator==(const ProjectHardware&) const = default;
};

/// A whole project to write: its maps, named brushes and tile sets, each in
/// list order; they are stored in that order, maps first, and the hardware
/// chunk last when there is one.
struct ProjectView {
    std::span<const ProjectGridView> Maps;
    std::span<const ProjectGridView> Brushes;
    std::span<const ProjectTileSetView> TileSets;
    const ProjectHardware* Hardware = nullptr;
};

/// A map or a named brush read from a project file: its name (at most
/// MaxChunkNameLength bytes), size and Width x Height cells, row-major.
struct ProjectGrid {
    std::string Name;
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<MapCell> Cells;
};

/// A tile set read from a project file: one cell per position and the pixel
/// blocks of its images, one image per position without the duplicate mark,
/// image k at byte k x TileWidth x TileHeight (ImageList::AddPixels takes
/// them one by one).
struct ProjectTileSet {
    std::string Name;
    int32_t TileWidth = 0;
    int32_t TileHeight = 0;
    int32_t TilesAcross = 0;
    int32_t TilesDown = 0;
    Palette256 Palette{};
    std::vector<MapCell> Cells;
    std::vector<uint8_t> Pixels;
    /// The picture path of its picture chunk, as stored; empty without one.
    std::string PicturePath;
};

/// One record of a decoded project in file order: its chunk type
/// (MapChunkType, BrushChunkType or TileSetChunkType) and its place in the
/// list of that kind.
struct ProjectRecordRef {
    uint8_t Type = 0;
    size_t Index = 0;
    bool operator==(const ProjectRecordRef&) const = default;
};

/// The maps, named brushes and tile sets of a project file, each kind in
/// file order; FileOrder gives the order of all of them together.
struct ProjectContents {
    std::vector<ProjectGrid> Maps;
    std::vector<ProjectGrid> Brushes;
    std::vector<ProjectTileSet> TileSets;
    std::vector<ProjectRecordRef> FileOrder;
    /// The last hardware chunk; absent in files written without one.
    std::optional<ProjectHardware> Hardware;
};

/// What decoding a project image gave: every chunk before the first damaged
/// one and, when there was one, where and why the walk stopped.
struct ProjectDecodeResult {
    ProjectContents Project;
    /// False when a damaged chunk stopped the walk: it and what follows it
    /// could not be read.
    bool Complete = true;
    /// The file offset of the damaged chunk.
    size_t DamageOffset = 0;
    /// What is wrong with it, e.g. "Map chunk refused: its 4096 cells run
    /// past its end."
    std::string Damage;
    /// What was read other than as stored or not read at all, without
    /// stopping the walk, one sentence each: a tile set whose positions name
    /// other images than their pixel blocks, bytes after the last chunk.
    std::vector<std::string> Warnings;
    /// True when bytes of the file were left unread without damage (bytes
    /// after the last chunk): saving over the file would lose them too.
    bool BytesLeftUnread = false;
};

/// The size of the map chunk of map; with a destination, also fills the
/// chunk from its byte 4 on (every byte, unused ones as zeros). The next
/// field, bytes 0-3, is never written. SIZE_MAX for a chunk too large to
/// hold in memory.
size_t PutMapChunk(const ProjectGridView& map, uint8_t* destination);
/// The same for the brush chunk of a named brush.
size_t PutBrushChunk(const ProjectGridView& brush, uint8_t* destination);
/// The same for the tile-set chunk of a tile set.
size_t PutTileSetChunk(const ProjectTileSetView& tileSet, uint8_t* destination);
/// The same for the hardware chunk.
size_t PutHardwareChunk(const ProjectHardware& hardware, uint8_t* destination);

/// The size of the picture chunk giving the tile set of the given ordinal
/// (its place among the file's tile sets, from 0) the picture path; with a
/// destination, also fills it from byte 4 on. SIZE_MAX for a path too long.
size_t PutPictureChunk(int32_t tileSet, std::string_view path, uint8_t* destination);

/// The whole project file: the header and one chunk per map, brush and tile
/// set, then one picture chunk per tile set with a picture path, each
/// chunk's next field set, in one buffer allocated at its final
/// size. The same project always gives the same bytes. Throws
/// std::length_error for a file past 4 GiB (its offsets are 32-bit) and
/// std::bad_alloc when memory runs out.
std::vector<uint8_t> BuildProjectImage(const ProjectView& project);

/// Reads a whole project file. An image of ProjectHeaderSize bytes or fewer
/// is an empty project; chunks of unknown type and maps of width or height
/// 0 are skipped. Nothing outside image is read and the walk always ends.
ProjectDecodeResult DecodeProjectImage(std::span<const uint8_t> image);

/// The pixel blocks of every image of images, image k at byte
/// k x Width x Height: the Pixels of a ProjectTileSetView.
std::span<const uint8_t> ImageBlocks(const ImageList& images);
/// Views of decoded records, to write a loaded project again.
ProjectGridView ViewOf(const ProjectGrid& grid);
ProjectTileSetView ViewOf(const ProjectTileSet& tileSet);
