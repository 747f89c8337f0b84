#pragma once

#include "files/ExportFraming.h"
#include "model/MapCell.h"

#include <cstdint>
#include <span>
#include <string>

/// A cell as the console's 16-bit text-background screen entry: the tile
/// index in bits 0-9, the left-right mirror in bit 10, the upside-down
/// mirror in bit 11 and the palette bank in bits 12-15. Any 16-bit value
/// reads back unchanged through Raw().
class ScreenEntry {
public:
    /// The highest tile index an entry can hold.
    static constexpr int MaxTileIndex = 1023;

    constexpr ScreenEntry() = default;
    constexpr explicit ScreenEntry(uint16_t raw) : raw_(raw) {}
    /// An entry of palette bank 0. A tile index outside 0 to MaxTileIndex
    /// gives tile 0: the entry has no room for it, and its low bits would
    /// name an unrelated tile.
    constexpr ScreenEntry(int tileIndex, bool xFlip, bool yFlip)
        : raw_(uint16_t((tileIndex >= 0 && tileIndex <= MaxTileIndex ? tileIndex : 0) | (xFlip ? XFlipBit : 0) |
                        (yFlip ? YFlipBit : 0)))
    {
    }
    /// The entry the map export writes for cell: its tile index and flips;
    /// collision, duplicate mark and the other attribute bits stay out.
    static ScreenEntry FromCell(const MapCell& cell)
    {
        return ScreenEntry(cell.TileIndex, cell.XFlip(), cell.YFlip());
    }

    constexpr uint16_t Raw() const { return raw_; }
    constexpr int TileIndex() const { return raw_ & MaxTileIndex; }
    constexpr bool XFlip() const { return (raw_ & XFlipBit) != 0; }
    constexpr bool YFlip() const { return (raw_ & YFlipBit) != 0; }
    constexpr int PaletteBank() const { return raw_ >> 12; }

    constexpr bool operator==(const ScreenEntry&) const = default;

private:
    static constexpr uint16_t XFlipBit = 0x0400;
    static constexpr uint16_t YFlipBit = 0x0800;

    uint16_t raw_ = 0;
};

/// How the map export declares its data.
struct MapExportOptions {
    /// Declares the width, the height and both arrays const in the source
    /// and the header, so that a GBA build keeps them in ROM. Off, the text
    /// is exactly the Export > Map command's.
    bool constData = false;
};

/// The two files of a map export, as text.
struct MapExportText {
    std::string source;
    std::string header;
};

/// The C source and header of a map of width x height cells (row-major,
/// width * height of them): its width and height, one screen entry per cell
/// and one collision byte per cell. name is the map's name; the variables
/// use it as a C identifier. sourcePath and headerPath are the paths the
/// files will have: their FILE lines show them and the header's include
/// guard comes from headerPath. Throws std::invalid_argument when the size
/// is not positive or does not match the number of cells.
MapExportText BuildMapExport(const std::string& name, std::span<const MapCell> cells, int width, int height,
                             const std::string& sourcePath, const std::string& headerPath, const FramingDates& dates,
                             const MapExportOptions& options = {});
