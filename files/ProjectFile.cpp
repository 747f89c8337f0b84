#include "files/ProjectFile.h"

#include "files/LittleEndian.h"
#include "files/TileSetChunk.h"
#include "model/Names.h"
#include "platform/ImageList.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <utility>

// Project file, little-endian, every integer 32 bits wide, offsets counted
// from the file's first byte:
//    0  16  header: zeros, never read
//   16      the first chunk, if any; every chunk starts with
//             0  4  next: uint32, file offset of the next chunk; 0 in the last
//             4  1  type: 1 map, 2 brush, 4 tile set, 5 hardware export
//             5  7  zeros, never read
// A cell is 8 bytes: tile index int32, then the attribute word uint32.
//
// Map chunk (type 1), 340 + 8 x width x height bytes:
//   12   4  width, int32, in cells
//   16   4  height, int32
//   20 320  name: at most 63 bytes, NUL-terminated, zeros to the field's end
//  340      width x height cells, row by row from the top-left
// Brush chunk (type 2), 84 + 8 x width x height bytes: width at 12, height at
// 16, a 64-byte name field at 20 filled like a map's, cells at 84.
// Tile-set chunk (type 4), 1120 + count x (8 + tw x th) bytes, count =
// across x down; its fields are laid out in TileSetChunk.cpp, which reads
// them. Of its count pixel blocks only the first N (the positions without the
// duplicate mark) are images; the rest are written as zeros.
// Hardware-export chunk (type 5), 32 + 128 x count bytes, at most one, after
// the tile sets (readers that do not know the type skip it):
//   12   1  form: 0 C arrays, 1 binary files (other values read as 0)
//   13   1  flags: bit 0 LZ77 compression, bit 1 16-colour tiles (4 bits per
//           pixel; clear in files from before it: 8 bits); the other
//           bits zero
//   14   2  zeros
//   16   4  count: int32, the maps described
//   20  12  zeros
//   32      count entries of 128 bytes, for the maps in file order: the
//           name of the map's tile set, then the name of its exported
//           arrays, each a 64-byte field filled like a brush's name
//           (empty: not set). Entries past the last map are ignored; maps
//           past the last entry have none.
//
// Picture chunk (type 6), 20 + length bytes: the picture a tile set was cut
// from, so that it can be read again.
//   12   4  tile set: int32, its place among the file's tile-set chunks, from 0
//   16   4  length: uint32, bytes of the path
//   20      the path, UTF-8 with '/' between names, no NUL: relative to the
//           project file's folder, or absolute
// One follows the tile-set chunks for each tile set that has a picture,
// before the hardware chunk; a reader that does not know the type skips it,
// and one naming no tile set read before it is skipped.
//
// The writer stores the maps, then the named brushes, then the tile sets,
// each chunk right after the previous one, so the file is 16 bytes plus the
// chunk sizes and the same project always gives the same bytes. A name ends
// at a NUL it may hold and is cut to 63 bytes, never inside a UTF-8
// sequence.
//
// The reader starts at 16 and follows next until a next of 0. A chunk owns
// the bytes from its offset to its next (to the file's end for the last
// one): its header, its fixed part, its cells and the pixel blocks that are
// read must lie inside them. So next always lies past everything read, the
// walk only moves forward and it never leaves the file. A next past the
// chunk's own end is followed; the bytes in between belong to no chunk and
// are not read, like a tile set's blocks past its last image. Bytes after the
// end of the last chunk of a known type are not read either, and the result
// warns of them. The first chunk that breaks a rule, or holds a size the
// editor cannot hold (a negative side, a map wider or taller than 1024 cells,
// a brush larger than a grab can make, a tile set its decoder refuses), ends
// the walk: what came before it is kept and the result says where and why.

namespace {

constexpr size_t ChunkHeaderSize = 12;
constexpr size_t GridNameOffset = 20;
constexpr size_t MapNameField = 320;
constexpr size_t BrushNameField = 64;
constexpr size_t CellSize = 8;
constexpr size_t PicturePathOffset = 20;
constexpr size_t HardwareEntriesOffset = 32;
constexpr size_t HardwareNameField = 64;
constexpr size_t HardwareEntrySize = 2 * HardwareNameField;

// Sizes that saturate at SIZE_MAX instead of wrapping around.
size_t Mul(size_t a, size_t b)
{
    size_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? SIZE_MAX : product;
}
size_t Add(size_t a, size_t b)
{
    size_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? SIZE_MAX : sum;
}

// A side as a count of cells or tiles; a negative side holds none.
size_t Side(int32_t side) { return side > 0 ? size_t(side) : 0; }

void PutI32(uint8_t* at, int32_t value) { PutLe32(at, uint32_t(value)); }
void PutU32(uint8_t* at, uint32_t value) { PutLe32(at, value); }
int32_t GetI32(const uint8_t* at) { return GetLeI32(at); }
uint32_t GetU32(const uint8_t* at) { return GetLe32(at); }

// The type byte and the seven unused bytes after it.
void PutChunkType(uint8_t* chunk, uint8_t type)
{
    chunk[4] = type;
    std::memset(chunk + 5, 0, ChunkHeaderSize - 5);
}

// The name up to a NUL it may hold, since a reader stops there; the rest of
// the field is zeros.
void PutName(uint8_t* field, size_t fieldSize, std::string_view name)
{
    const size_t length = CutNameLength(name.substr(0, name.find('\0')), MaxChunkNameLength);
    std::memcpy(field, name.data(), length);
    std::memset(field + length, 0, fieldSize - length);
}

// count cells from cells, zero cells where the span runs out.
void PutCells(uint8_t* at, std::span<const MapCell> cells, size_t count)
{
    const size_t given = std::min(count, cells.size());
    for (size_t i = 0; i < given; ++i, at += CellSize) {
        PutI32(at, cells[i].TileIndex);
        PutU32(at + 4, cells[i].Attributes);
    }
    std::memset(at, 0, (count - given) * CellSize);
}

size_t PutGridChunk(const ProjectGridView& grid, uint8_t* destination, uint8_t type, size_t nameField)
{
    const size_t cellsOffset = GridNameOffset + nameField;
    const size_t count = Mul(Side(grid.Width), Side(grid.Height));
    const size_t size = Add(cellsOffset, Mul(count, CellSize));
    if (!destination || size == SIZE_MAX)
        return size;
    PutChunkType(destination, type);
    PutI32(destination + 12, grid.Width);
    PutI32(destination + 16, grid.Height);
    PutName(destination + GridNameOffset, nameField, grid.Name);
    PutCells(destination + cellsOffset, grid.Cells, count);
    return size;
}

/// Reads the cells stored from a byte on, one by one: a vector built from a
/// range of these makes its array in one pass, without zeroing it first.
class CellReader {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = MapCell;
    using difference_type = std::ptrdiff_t;
    using pointer = const MapCell*;
    using reference = MapCell;

    CellReader() = default;
    explicit CellReader(const uint8_t* at) : at_(at) {}
    MapCell operator*() const { return {GetI32(at_), GetU32(at_ + 4)}; }
    CellReader& operator++()
    {
        at_ += CellSize;
        return *this;
    }
    CellReader operator++(int)
    {
        const CellReader before = *this;
        at_ += CellSize;
        return before;
    }
    bool operator==(const CellReader&) const = default;

private:
    const uint8_t* at_ = nullptr;
};

std::string ChunkName(uint8_t type)
{
    return type == MapChunkType ? "Map chunk" : "Brush chunk";
}

/// Walks the chunk chain of one image into a result.
class ProjectDecoder {
public:
    explicit ProjectDecoder(std::span<const uint8_t> image) : image_(image) {}

    ProjectDecodeResult Run()
    {
        if (image_.size() <= ProjectHeaderSize)
            return std::move(result_);
        size_t offset = ProjectHeaderSize;
        for (;;) {
            if (image_.size() - offset < ChunkHeaderSize)
                return Refuse(offset, "Chunk refused: its header needs " + std::to_string(ChunkHeaderSize) +
                                          " bytes, only " + std::to_string(image_.size() - offset) + " are left.");
            const uint8_t* chunk = image_.data() + offset;
            const size_t next = GetU32(chunk);
            if (next != 0 && next < offset + ChunkHeaderSize)
                return Refuse(offset, "Chunk refused: its next offset " + std::to_string(next) +
                                          " does not lie past its own header.");
            if (next > image_.size())
                return Refuse(offset, "Chunk refused: its next offset " + std::to_string(next) +
                                          " lies past the end of the file (" + std::to_string(image_.size()) +
                                          " bytes).");
            const size_t extent = (next != 0 ? next : image_.size()) - offset;
            std::string why;
            size_t size = extent;
            if (!ReadChunk(chunk, extent, size, why))
                return Refuse(offset, why);
            if (next == 0) {
                if (size < extent) {
                    result_.BytesLeftUnread = true;
                    result_.Warnings.push_back(std::to_string(extent - size) + " bytes after the last chunk at byte " +
                                               std::to_string(offset) + " were not read.");
                }
                return std::move(result_);
            }
            offset = next;
        }
    }

private:
    // Reads the chunk of extent bytes at chunk and sets size to the bytes its
    // fields take as the format lays them out; a chunk of a type this reader
    // does not know takes its whole extent.
    bool ReadChunk(const uint8_t* chunk, size_t extent, size_t& size, std::string& why)
    {
        switch (chunk[4]) {
        case MapChunkType:
            return ReadGrid(chunk, extent, MapChunkType, MapNameField, size, why);
        case BrushChunkType:
            return ReadGrid(chunk, extent, BrushChunkType, BrushNameField, size, why);
        case TileSetChunkType:
            return ReadTileSet(chunk, extent, size, why);
        case PictureChunkType:
            return ReadPicturePath(chunk, extent, size, why);
        case HardwareChunkType:
            return ReadHardware(chunk, extent, size, why);
        default:
            size = extent;
            return true;
        }
    }

    bool ReadGrid(const uint8_t* chunk, size_t extent, uint8_t type, size_t nameField, size_t& size,
                  std::string& why)
    {
        const size_t cellsOffset = GridNameOffset + nameField;
        if (extent < cellsOffset) {
            why = ChunkName(type) + " refused: its fixed part needs " + std::to_string(cellsOffset) +
                  " bytes, only " + std::to_string(extent) + " are left.";
            return false;
        }
        const int32_t width = GetI32(chunk + 12);
        const int32_t height = GetI32(chunk + 16);
        auto shown = [&] { return std::to_string(width) + " x " + std::to_string(height) + " cells"; };
        if (width < 0 || height < 0) {
            why = ChunkName(type) + " refused: its size of " + shown() + " is negative.";
            return false;
        }
        // A map without cells is no map; a brush may be empty.
        size = cellsOffset;
        if (type == MapChunkType && (width == 0 || height == 0))
            return true;
        const int32_t largest = type == MapChunkType ? MaxStoredMapSide : MaxStoredBrushSide;
        if (width > largest || height > largest) {
            why = ChunkName(type) + " refused: its size of " + shown() + " is larger than " + std::to_string(largest) +
                  " x " + std::to_string(largest) + ".";
            return false;
        }
        const size_t count = size_t(width) * size_t(height);
        if (count > (extent - cellsOffset) / CellSize) {
            why = ChunkName(type) + " refused: its " + std::to_string(count) + " cells run past its end.";
            return false;
        }
        ProjectGrid grid;
        grid.Name = ReadName(chunk + GridNameOffset, nameField);
        grid.Width = width;
        grid.Height = height;
        const uint8_t* cells = chunk + cellsOffset;
        grid.Cells.assign(CellReader(cells), CellReader(cells + count * CellSize));
        size = cellsOffset + count * CellSize;
        std::vector<ProjectGrid>& list = type == MapChunkType ? result_.Project.Maps : result_.Project.Brushes;
        result_.Project.FileOrder.push_back({type, list.size()});
        list.push_back(std::move(grid));
        return true;
    }

    bool ReadTileSet(const uint8_t* chunk, size_t extent, size_t& size, std::string& why)
    {
        TileSetChunkView view;
        if (!DecodeTileSetChunk(chunk, extent, view, why))
            return false;
        // The writer stores a block for every position, also for the marked
        // ones that take none.
        const size_t count = view.Cells.size();
        const size_t blockBytes = size_t(view.TileWidth) * size_t(view.TileHeight);
        size = std::min(extent, Add(TileSetCellsOffset, Mul(count, Add(CellSize, blockBytes))));
        if (!view.Mismatch.empty())
            result_.Warnings.push_back("Tile set '" + view.Name + "': " + view.Mismatch);
        ProjectTileSet tileSet;
        tileSet.Name = std::move(view.Name);
        tileSet.TileWidth = view.TileWidth;
        tileSet.TileHeight = view.TileHeight;
        tileSet.TilesAcross = view.TilesAcross;
        tileSet.TilesDown = view.TilesDown;
        tileSet.Palette = view.Palette;
        tileSet.Cells = std::move(view.Cells);
        tileSet.Pixels.assign(view.Pixels, view.Pixels + size_t(view.BlockCount) * blockBytes);
        result_.Project.FileOrder.push_back({TileSetChunkType, result_.Project.TileSets.size()});
        result_.Project.TileSets.push_back(std::move(tileSet));
        return true;
    }

    bool ReadPicturePath(const uint8_t* chunk, size_t extent, size_t& size, std::string& why)
    {
        if (extent < PicturePathOffset) {
            why = "Picture chunk refused: its fixed part needs " + std::to_string(PicturePathOffset) + " bytes, only " +
                  std::to_string(extent) + " are left.";
            return false;
        }
        const int32_t tileSet = GetI32(chunk + 12);
        const uint32_t length = GetU32(chunk + 16);
        if (length > extent - PicturePathOffset) {
            why = "Picture chunk refused: its path of " + std::to_string(length) + " bytes runs past its end.";
            return false;
        }
        std::vector<ProjectTileSet>& sets = result_.Project.TileSets;
        if (tileSet >= 0 && size_t(tileSet) < sets.size())
            sets[size_t(tileSet)].PicturePath.assign(reinterpret_cast<const char*>(chunk + PicturePathOffset), length);
        size = PicturePathOffset + size_t(length);
        return true;
    }

    bool ReadHardware(const uint8_t* chunk, size_t extent, size_t& size, std::string& why)
    {
        if (extent < HardwareEntriesOffset) {
            why = "Hardware chunk refused: its fixed part needs " + std::to_string(HardwareEntriesOffset) +
                  " bytes, only " + std::to_string(extent) + " are left.";
            return false;
        }
        const int32_t count = GetI32(chunk + 16);
        if (count < 0 || size_t(count) > (extent - HardwareEntriesOffset) / HardwareEntrySize) {
            why = "Hardware chunk refused: its " + std::to_string(count) + " map entries do not fit in it.";
            return false;
        }
        ProjectHardware hardware;
        hardware.Form = chunk[12] == 1 ? 1 : 0;
        hardware.Lz77 = (chunk[13] & 1) != 0;
        hardware.FourBpp = (chunk[13] & 2) != 0;
        const uint8_t* entry = chunk + HardwareEntriesOffset;
        for (int32_t i = 0; i < count; ++i, entry += HardwareEntrySize)
            hardware.Maps.push_back(
                {ReadName(entry, HardwareNameField), ReadName(entry + HardwareNameField, HardwareNameField)});
        result_.Project.Hardware = std::move(hardware);
        size = HardwareEntriesOffset + size_t(count) * HardwareEntrySize;
        return true;
    }

    // Up to the first NUL or the field's end, then cut like a written name.
    static std::string ReadName(const uint8_t* field, size_t fieldSize)
    {
        const auto* text = reinterpret_cast<const char*>(field);
        const std::string_view name(text, std::find(text, text + fieldSize, '\0') - text);
        return CutName(name, MaxChunkNameLength);
    }

    ProjectDecodeResult Refuse(size_t offset, std::string why)
    {
        result_.Complete = false;
        result_.DamageOffset = offset;
        result_.Damage = std::move(why);
        return std::move(result_);
    }

    std::span<const uint8_t> image_;
    ProjectDecodeResult result_;
};

} // namespace

size_t PutMapChunk(const ProjectGridView& map, uint8_t* destination)
{
    return PutGridChunk(map, destination, MapChunkType, MapNameField);
}

size_t PutBrushChunk(const ProjectGridView& brush, uint8_t* destination)
{
    return PutGridChunk(brush, destination, BrushChunkType, BrushNameField);
}

size_t PutTileSetChunk(const ProjectTileSetView& tileSet, uint8_t* destination)
{
    const size_t count = Mul(Side(tileSet.TilesAcross), Side(tileSet.TilesDown));
    const size_t pixelBytes = Mul(count, Mul(Side(tileSet.TileWidth), Side(tileSet.TileHeight)));
    const size_t pixelsOffset = Add(TileSetCellsOffset, Mul(count, CellSize));
    const size_t size = Add(pixelsOffset, pixelBytes);
    if (!destination || size == SIZE_MAX)
        return size;
    PutChunkType(destination, TileSetChunkType);
    PutI32(destination + 12, tileSet.TileWidth);
    PutI32(destination + 16, tileSet.TileHeight);
    PutI32(destination + 20, tileSet.TilesAcross);
    PutI32(destination + 24, tileSet.TilesDown);
    PutI32(destination + 28, int32_t(uint32_t(count)));
    PutName(destination + TileSetNameOffset, TileSetNameField, tileSet.Name);
    uint8_t* entry = destination + TileSetPaletteOffset;
    for (size_t i = 0; i < 256; ++i, entry += 4) {
        const PaletteEntry e = i < tileSet.Palette.size() ? tileSet.Palette[i] : PaletteEntry{};
        entry[0] = e.red;
        entry[1] = e.green;
        entry[2] = e.blue;
        entry[3] = e.flags;
    }
    PutCells(destination + TileSetCellsOffset, tileSet.Cells, count);
    const size_t given = std::min(pixelBytes, tileSet.Pixels.size());
    if (given > 0)
        std::memcpy(destination + pixelsOffset, tileSet.Pixels.data(), given);
    std::memset(destination + pixelsOffset + given, 0, pixelBytes - given);
    return size;
}

size_t PutPictureChunk(int32_t tileSet, std::string_view path, uint8_t* destination)
{
    if (path.size() > UINT32_MAX)
        return SIZE_MAX;
    const size_t size = Add(PicturePathOffset, path.size());
    if (!destination || size == SIZE_MAX)
        return size;
    PutChunkType(destination, PictureChunkType);
    PutI32(destination + 12, tileSet);
    PutU32(destination + 16, uint32_t(path.size()));
    std::memcpy(destination + PicturePathOffset, path.data(), path.size());
    return size;
}

size_t PutHardwareChunk(const ProjectHardware& hardware, uint8_t* destination)
{
    const size_t size = Add(HardwareEntriesOffset, Mul(hardware.Maps.size(), HardwareEntrySize));
    if (!destination || size == SIZE_MAX)
        return size;
    PutChunkType(destination, HardwareChunkType);
    std::memset(destination + 12, 0, HardwareEntriesOffset - 12);
    destination[12] = hardware.Form == 1 ? 1 : 0;
    destination[13] = uint8_t((hardware.Lz77 ? 1 : 0) | (hardware.FourBpp ? 2 : 0));
    PutI32(destination + 16, int32_t(hardware.Maps.size()));
    uint8_t* entry = destination + HardwareEntriesOffset;
    for (const ProjectMapHardware& map : hardware.Maps) {
        PutName(entry, HardwareNameField, map.TileSet);
        PutName(entry + HardwareNameField, HardwareNameField, map.ExportName);
        entry += HardwareEntrySize;
    }
    return size;
}

std::vector<uint8_t> BuildProjectImage(const ProjectView& project)
{
    // Pass 1: the sizes, so that the image is allocated once at its final size.
    size_t total = ProjectHeaderSize;
    size_t chunks = 0;
    auto add = [&](size_t size) {
        total = Add(total, size);
        ++chunks;
    };
    for (const ProjectGridView& map : project.Maps)
        add(PutMapChunk(map, nullptr));
    for (const ProjectGridView& brush : project.Brushes)
        add(PutBrushChunk(brush, nullptr));
    for (const ProjectTileSetView& tileSet : project.TileSets)
        add(PutTileSetChunk(tileSet, nullptr));
    for (size_t i = 0; i < project.TileSets.size(); ++i) {
        if (!project.TileSets[i].PicturePath.empty())
            add(PutPictureChunk(int32_t(i), project.TileSets[i].PicturePath, nullptr));
    }
    if (project.Hardware)
        add(PutHardwareChunk(*project.Hardware, nullptr));

    // Offsets are 32-bit fields.
    if (total > UINT32_MAX)
        throw std::length_error("The project is too large for a project file: " +
                                (total == SIZE_MAX ? std::string("its size overflows") : std::to_string(total) + " bytes") +
                                ", at most " + std::to_string(UINT32_MAX) + " are possible.");
    std::vector<uint8_t> image(total);
    // Pass 2: each chunk in place, then its next field: where the following
    // chunk starts, 0 in the last one.
    size_t offset = ProjectHeaderSize;
    auto link = [&](size_t size) {
        --chunks;
        PutU32(image.data() + offset, chunks == 0 ? 0 : uint32_t(offset + size));
        offset += size;
    };
    for (const ProjectGridView& map : project.Maps)
        link(PutMapChunk(map, image.data() + offset));
    for (const ProjectGridView& brush : project.Brushes)
        link(PutBrushChunk(brush, image.data() + offset));
    for (const ProjectTileSetView& tileSet : project.TileSets)
        link(PutTileSetChunk(tileSet, image.data() + offset));
    for (size_t i = 0; i < project.TileSets.size(); ++i) {
        if (!project.TileSets[i].PicturePath.empty())
            link(PutPictureChunk(int32_t(i), project.TileSets[i].PicturePath, image.data() + offset));
    }
    if (project.Hardware)
        link(PutHardwareChunk(*project.Hardware, image.data() + offset));
    return image;
}

ProjectDecodeResult DecodeProjectImage(std::span<const uint8_t> image) { return ProjectDecoder(image).Run(); }

std::span<const uint8_t> ImageBlocks(const ImageList& images)
{
    const uint8_t* first = images.Pixels(0);
    return {first, first ? size_t(images.Count()) * images.ImageBytes() : 0};
}

ProjectGridView ViewOf(const ProjectGrid& grid) { return {grid.Name, grid.Width, grid.Height, grid.Cells}; }

ProjectTileSetView ViewOf(const ProjectTileSet& tileSet)
{
    return {tileSet.Name,      tileSet.TileWidth, tileSet.TileHeight, tileSet.TilesAcross,
            tileSet.TilesDown, tileSet.Palette,   tileSet.Cells,      tileSet.Pixels, tileSet.PicturePath};
}
