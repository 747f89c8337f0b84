#pragma once

#include "model/MapCell.h"
#include "platform/ImageList.h"
#include "platform/PaletteEntry.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A map and its tile set as the console's text background takes them: 8 x 8
// tiles at 8 or 4 bits per pixel, a 15-bit palette and 16-bit screen entries laid
// out screenblock by screenblock. Facts used (the regular-background and
// BIOS chapters of tonc):
// - A screenblock is 32 x 32 entries, 2 KB, row by row. A regular background
//   is 32 x 32, 64 x 32, 32 x 64 or 64 x 64 entries; its control register's
//   bits 14-15 hold that size (0 to 3) and bit 7 selects 8 bits per pixel.
//   Its screenblocks follow one another: 64 x 32 is left then right,
//   32 x 64 top then bottom, 64 x 64 top-left, top-right, bottom-left,
//   bottom-right.
// - A screen entry holds the tile in bits 0-9 (at most 1023), the left-right
//   mirror in bit 10, the upside-down mirror in bit 11, the palette bank in
//   bits 12-15.
// - A 4-bit tile is 32 bytes, two pixels a byte, the left one in the low
//   nibble; its pixels are entries 16 x bank + nibble of the palette, and
//   nibble 0 is transparent: with one background the backdrop, palette
//   entry 0, shows through.
// - Background VRAM is 64 KB: tiles from charblock 0 on, the map in the
//   screenblocks (2 KB each) after them.

/// Why a hardware export cannot give the picture the editor shows.
enum class HardwareProblem {
    /// A cell names a tile the tile set does not have.
    TileIndexPastSet,
    /// More 8 x 8 tiles than a screen entry can name.
    TooManyTiles,
    /// Tiles and map need more than the 64 KB of background VRAM.
    VramFull,
    /// At 4 bits per pixel: an 8 x 8 tile with colours of two palette rows
    /// (banks), which no screen entry can show.
    TwoBanks,
    /// At 4 bits per pixel: pixels of entry 16 x k (nibble 0, transparent)
    /// whose colour is not palette entry 0's, the backdrop the hardware
    /// shows there. Only a notice: the export goes on.
    BackdropColour,
};

/// One problem and the sentence that reports it, naming the first cell it
/// concerns where there is one.
struct HardwareWarning {
    HardwareProblem problem = HardwareProblem::TileIndexPastSet;
    /// The first cell concerned, or -1, -1.
    int cellX = -1;
    int cellY = -1;
    std::string text;
};

/// The tile set a map is painted with, borrowed: its images (all of one
/// size, multiples of 8 on each side) and its palette.
struct HardwareTileSet {
    const ImageList* images = nullptr;
    const Palette256* palette = nullptr;
    /// 8, or 4 for 16-colour tiles with palette banks.
    int bitsPerPixel = 8;
    /// The tile set's positions (tilesAcross a row), to name where a
    /// refused image stands; without them the image's number is named.
    std::span<const MapCell> positions;
    int tilesAcross = 0;
};

/// Everything a GBA program loads to show a map.
struct HardwareMap {
    static constexpr int MaxTiles = 1024;
    static constexpr size_t VramBytes = 65536;
    static constexpr size_t TileBytes = 64;
    static constexpr size_t TileBytes4 = 32;
    static constexpr size_t ScreenblockBytes = 2048;
    /// Bit 7 of the control register: 8 bits per pixel.
    static constexpr uint16_t ControlColour256 = 0x0080;

    /// The 256 colours in 15-bit colour (blue 10-14, green 5-9, red 0-4).
    std::array<uint16_t, 256> palette{};
    /// How many palette indices the tiles use.
    int coloursUsed = 0;
    /// 8 or 4.
    int bitsPerPixel = 8;
    /// The distinct 8 x 8 tiles, 64 bytes each (32 at 4 bits per pixel),
    /// row by row: each 8 x 8 picture once, mirrored repeats left out; at
    /// 4 bits, tiles equal but for their bank are one tile.
    std::vector<uint8_t> tiles;
    int tileCount = 0;
    /// The map's size in cells.
    int cellsWidth = 0;
    int cellsHeight = 0;
    /// The map's size in screen entries: its cells times the tile size / 8.
    int widthEntries = 0;
    int heightEntries = 0;
    /// Past 64 x 64 entries a map is no regular background: its entries go
    /// out row by row for a game that streams them into its background.
    bool streamed = false;
    /// The regular background the entries fill (for a streamed map the
    /// 64 x 64 one it streams into), in entries.
    int backgroundWidth = 0;
    int backgroundHeight = 0;
    /// Bits 14-15 of the control register: 0 32x32, 1 64x32, 2 32x64, 3 64x64.
    int sizeCode = 0;
    /// The control register's size and colour bits: sizeCode << 14, | bit 7
    /// at 8 bits per pixel.
    uint16_t controlBits = 0;
    /// The screen entries: a regular background's in screenblock order,
    /// padded with tile 0; a streamed map's row by row, widthEntries across.
    std::vector<uint16_t> entries;
    /// One collision byte per map cell, row by row, as the map export writes.
    std::vector<uint8_t> collision;
    /// The VRAM the background needs: its screenblocks, and the tiles
    /// rounded up to whole screenblocks so that the map can follow them.
    int screenblocks = 0;
    size_t TilesBytes() const { return tiles.size(); }
    size_t MapBytes() const { return size_t(screenblocks) * ScreenblockBytes; }
    /// The first screenblock after the tiles, where a program puts the map.
    int MapScreenblock() const { return int((tiles.size() + ScreenblockBytes - 1) / ScreenblockBytes); }
    /// Problems that stop the export.
    std::vector<HardwareWarning> warnings;
    /// Things the user should know that do not stop it (BackdropColour).
    std::vector<HardwareWarning> notices;
    size_t BytesPerTile() const { return bitsPerPixel == 4 ? TileBytes4 : TileBytes; }
};

/// What a map's hardware export needs of VRAM, without building it: the
/// numbers of the status bar's budget.
struct HardwareBudget {
    int tileCount = 0;
    size_t tileBytes = 0;
    int screenblocks = 0;
    int coloursUsed = 0;
    bool streamed = false;
    /// The export's problems: a cell's tile index past the set, more than
    /// 1024 tiles, tiles plus map past 64 KB.
    bool pastSet = false;
    bool tooMany = false;
    bool vramFull = false;
    /// At 4 bits per pixel: an 8 x 8 tile uses two palette rows.
    bool twoBanks = false;
    bool Over() const { return pastSet || tooMany || vramFull || twoBanks; }
};

/// The regular background size of a map of widthEntries x heightEntries
/// screen entries: the smallest of 32 x 32, 64 x 32, 32 x 64, 64 x 64 that
/// holds it; false past 64 either way (the map must be streamed).
bool RegularBackgroundSize(int widthEntries, int heightEntries, int& backgroundWidth, int& backgroundHeight);

/// Where entry (x, y) of a regular background of backgroundWidth entries
/// across lies in its screen-entry array: screenblock by screenblock, each
/// row by row.
size_t ScreenblockOffset(int x, int y, int backgroundWidth);

/// The hardware form of a map of width x height cells (row by row) painted
/// with tileSet. Each cell becomes (tile width / 8) x (tile height / 8)
/// entries; a mirrored cell takes its 8 x 8 parts in mirrored order, each
/// mirrored. The parts of every image of the set are scanned for repeats,
/// mirrored ones too, so each 8 x 8 picture is kept once. Problems become
/// warnings; a cell whose tile is past the set gets tile 0. Throws
/// std::invalid_argument when the size does not match the cells or the
/// tile size is no multiple of 8.
HardwareMap BuildHardwareMap(std::span<const MapCell> cells, int width, int height, const HardwareTileSet& tileSet);

/// The budget as the status bar shows it, e.g. "VRAM: 812 tiles (51968 B,
/// 26 screenblocks) + map 2 screenblocks = 57344 of 65536 B, 37 colours"
/// (the map starts at the screenblock after the tiles), and what is wrong
/// when the export would warn.
std::string HardwareBudgetText(const HardwareBudget& budget);

/// The distinct 8 x 8 tiles of images and, for every 8 x 8 part of every
/// image (image by image, each row by row), the tile it shows and the
/// mirror bits (screen-entry bits 10 and 11) that make the part from it.
/// At 4 bits per pixel each part's bank (the row, index / 16, of its
/// pixels other than entries 16 x k, which are transparent in every bank)
/// is in bits 12-15, and the tiles are compared by their nibbles.
struct HardwareTileScan {
    int bitsPerPixel = 8;
    std::vector<uint8_t> tiles;
    int tileCount = 0;
    std::vector<uint16_t> parts;
    /// How many palette indices the tiles use; at 4 bits per pixel the
    /// entries the hardware shows: 16 x bank + nibble for nibbles 1 to 15,
    /// and entry 0 (the backdrop) for nibble 0.
    int coloursUsed = 0;
    /// At 4 bits per pixel, the first part whose pixels use two rows: its
    /// image, its 8 x 8 part within the image (row by row), the two rows;
    /// image -1 when there is none. Such a part takes the first row's bank.
    int twoBanksImage = -1;
    int twoBanksPart = 0;
    int twoBanksRows[2] = {0, 0};
    /// How many parts use two rows.
    int twoBanksParts = 0;
    /// At 4 bits per pixel: bit k (1 to 15) set when pixels of entry 16 x k
    /// occur, and the first image with one.
    uint16_t colourZeroRows = 0;
    int colourZeroImage[16] = {};
};
/// withTiles false leaves tiles empty (the budget needs only their count).
HardwareTileScan ScanHardwareTiles(const ImageList& images, int bitsPerPixel = 8, bool withTiles = true);

/// BuildHardwareMap with the scan of tileSet's images made already
/// (ScanHardwareTiles with tiles, at tileSet's depth), for maps that share
/// a tile set.
HardwareMap BuildHardwareMap(std::span<const MapCell> cells, int width, int height, const HardwareTileSet& tileSet,
                             HardwareTileScan scan);

/// The budget of the hardware export of a map of width x height cells
/// painted with images, whose scan (ScanHardwareTiles) the caller keeps
/// while the images stay the same: only the cells are looked at here.
HardwareBudget HardwareBudgetOf(std::span<const MapCell> cells, int width, int height, const ImageList& images,
                                const HardwareTileScan& scan);
