/*
 * Builds a cartridge image by joining the viewer program, a data header and the map's parts, and
 * reads back whether it holds an overlay. BuildPreviewRom first reserves zeroed room for the
 * header, then appends each part and keeps its offset, and fills the header in once all offsets
 * are known. PlaceOverlay supplies the overlay's place in video memory, or the header says there
 * is none. The title goes in before the checksum, which covers it.
 */
#include "files/PreviewRom.h"

#include "files/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

constexpr size_t TitleOffset = 0xA0;
constexpr size_t ChecksumOffset = 0xBD;
constexpr uint16_t NoOverlay = 0xFFFF;

/// Appends bytes 4-byte aligned; their offset from the data header.
uint32_t Append(std::vector<uint8_t>& out, const void* bytes, size_t size)
{
    // Padding the whole image also aligns the offset from the data header, because
    // ViewerDataOffset is itself a multiple of 4. The image must already reach past that offset,
    // or the subtraction below would wrap.
    while (out.size() % 4 != 0)
        out.push_back(0);
    const uint32_t at = uint32_t(out.size() - ViewerDataOffset);
    const size_t end = out.size();
    out.resize(end + size);
    // An empty part may come with a null pointer, which memcpy must not be given; it still gets an
    // offset.
    if (size > 0)
        std::memcpy(out.data() + end, bytes, size);
    return at;
}

/// The overlay tile of collision byte b: nothing for 0; else a frame, the
/// top two rows filled for the up flag, and the left and right halves
/// filled from the bottom to the levels' heights (2 rows a level).
std::vector<uint8_t> OverlayTiles()
{
    std::vector<uint8_t> tiles(OverlayTileCount * OverlayTileBytes, 0);
    // Tile b stands at index b, so a collision byte serves directly as a tile number; tile 0 stays
    // blank. For b = 13 (binary 01101) up is set, right is 2 and left is 1: the right half fills
    // rows 4 to 7, the left half rows 6 and 7.
    for (int b = 1; b < OverlayTileCount; ++b) {
        const bool up = b & 1;
        const int right = (b >> 1) & 3;
        const int left = (b >> 3) & 3;
        uint8_t* tile = tiles.data() + size_t(b) * OverlayTileBytes;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                int colour = 0;
                const int level = x < 4 ? left : right;
                if (y >= 8 - 2 * level)
                    colour = x < 4 ? 3 : 4;
                // Level 3 fills from row 2 down, so the flag's two rows never hide a level.
                if (up && y < 2)
                    colour = 2;
                // Tested last so that the frame wins over both fills: of the up flag only row 1,
                // columns 1 to 6, stays visible.
                if (x == 0 || y == 0 || x == 7 || y == 7)
                    colour = 1;
                // 4 bits a pixel, the left pixel in the low nibble.
                tile[y * 4 + x / 2] |= uint8_t(colour << (x % 2 * 4));
            }
        }
    }
    return tiles;
}

/// Frame white, up flag yellow, left level red, right level cyan.
constexpr uint16_t OverlayPalette[16] = {0, 0x7FFF, 0x03FF, 0x001F, 0x7FE0};

} // namespace

bool PlaceOverlay(const HardwareMap& map, OverlayPlace& place)
{
    const size_t tilesAt = size_t(map.MapScreenblock() + map.screenblocks) * HardwareMap::ScreenblockBytes;
    const size_t tilesEnd = tilesAt + OverlayTileCount * OverlayTileBytes;
    // Rounds up to the first whole screenblock past the overlay's tiles, since a screenblock can
    // only start on such a boundary.
    const size_t block = (tilesEnd + HardwareMap::ScreenblockBytes - 1) / HardwareMap::ScreenblockBytes;
    // The block's index must lie below the number of screenblocks in VRAM; on failure place is
    // left as it was.
    if (block >= HardwareMap::VramBytes / HardwareMap::ScreenblockBytes)
        return false;
    // Charblocks are 16384 bytes apart: tiles at byte 40960 give charblock 2 and, with 8192 bytes
    // left over, first tile 256.
    place.charblock = int(tilesAt / 16384);
    place.firstTile = int((tilesAt % 16384) / OverlayTileBytes);
    place.screenblock = int(block);
    return true;
}

std::vector<uint8_t> BuildPreviewRom(std::span<const uint8_t> program, const HardwareMap& map, PreviewPosition start)
{
    // The lower bound lets the title and checksum be written inside the program's own header; the
    // upper one keeps the program from running into the data.
    if (program.size() < 0xC0 || program.size() > ViewerDataOffset)
        throw std::invalid_argument("the viewer program has " + std::to_string(program.size()) +
                                    " bytes; it must hold a cartridge header and fit before its data");
    if (!map.warnings.empty())
        throw std::invalid_argument("the map cannot go to the hardware: " + map.warnings.front().text);
    std::vector<uint8_t> rom;
    rom.reserve(ViewerDataOffset + ViewerDataHeaderBytes + 512 + map.tiles.size() + map.entries.size() * 2 +
                map.collision.size() + 1024 + 64);
    rom.assign(program.begin(), program.end());
    // Fills the gap after the program and the 80 header bytes with zeros, so the palette lands at
    // offset 80 and the tiles at 592.
    rom.resize(ViewerDataOffset + ViewerDataHeaderBytes, 0);

    uint16_t palette[256];
    for (size_t i = 0; i < 256; ++i)
        palette[i] = map.palette[i];
    const uint32_t paletteAt = Append(rom, palette, sizeof palette);
    const uint32_t tilesAt = Append(rom, map.tiles.data(), map.tiles.size());
    // Entries as the machine reads them: little-endian 16-bit words.
    const size_t entriesEnd = (rom.size() + 3) / 4 * 4;
    // Rounded up to 4 as Append does, but written in place word by word; the resize zeroes the
    // padding.
    rom.resize(entriesEnd + map.entries.size() * 2);
    for (size_t i = 0; i < map.entries.size(); ++i)
        PutLe16(rom.data() + entriesEnd + i * 2, map.entries[i]);
    const uint32_t entriesAt = uint32_t(entriesEnd - ViewerDataOffset);
    const uint32_t collisionAt = Append(rom, map.collision.data(), map.collision.size());
    const std::vector<uint8_t> overlay = OverlayTiles();
    const uint32_t overlayAt = Append(rom, overlay.data(), overlay.size());
    uint8_t overlayPalette[32];
    for (int i = 0; i < 16; ++i)
        PutLe16(overlayPalette + 2 * i, OverlayPalette[i]);
    const uint32_t overlayPaletteAt = Append(rom, overlayPalette, sizeof overlayPalette);
    while (rom.size() % 4 != 0)
        rom.push_back(0);

    OverlayPlace place;
    const bool hasOverlay = PlaceOverlay(map, place);
    const size_t h = ViewerDataOffset;
    // From here the image no longer changes size, and header fields go to fixed places counted
    // from h.
    PutLe32(rom.data() + h + 0, ViewerDataMagic);
    PutLe16(rom.data() + h + 4, 1);
    PutLe16(rom.data() + h + 6, map.controlBits & HardwareMap::ControlColour256 ? 8 : 4);
    PutLe16(rom.data() + h + 8, map.controlBits);
    PutLe16(rom.data() + h + 10, uint32_t(map.MapScreenblock()));
    PutLe16(rom.data() + h + 12, uint32_t(map.widthEntries));
    PutLe16(rom.data() + h + 14, uint32_t(map.heightEntries));
    PutLe16(rom.data() + h + 16, map.streamed ? 1 : 0);
    // Entries per cell: 64 entries across 32 cells give 2.
    PutLe16(rom.data() + h + 18, uint32_t(map.widthEntries / map.cellsWidth));
    PutLe16(rom.data() + h + 20, uint32_t(map.heightEntries / map.cellsHeight));
    PutLe16(rom.data() + h + 22, uint32_t(map.cellsWidth));
    PutLe16(rom.data() + h + 24, uint32_t(map.cellsHeight));
    PutLe16(rom.data() + h + 26, hasOverlay ? uint32_t(place.charblock) : NoOverlay);
    PutLe16(rom.data() + h + 28, hasOverlay ? uint32_t(place.firstTile) : NoOverlay);
    PutLe16(rom.data() + h + 30, hasOverlay ? uint32_t(place.screenblock) : NoOverlay);
    // A negative start becomes 0, and only the low 16 bits fit the field.
    PutLe16(rom.data() + h + 32, uint32_t(std::max(start.x, 0)) & 0xFFFF);
    PutLe16(rom.data() + h + 34, uint32_t(std::max(start.y, 0)) & 0xFFFF);
    // The order is the header's layout: offset and size for five parts, then an offset alone for
    // the overlay palette. The words run from +36 to +79, which is where ViewerDataHeaderBytes
    // ends.
    const uint32_t parts[] = {paletteAt,   uint32_t(sizeof palette),        tilesAt,
                              uint32_t(map.tiles.size()), entriesAt,         uint32_t(map.entries.size() * 2),
                              collisionAt, uint32_t(map.collision.size()),   overlayAt,
                              uint32_t(overlay.size()),   overlayPaletteAt};
    static_assert(sizeof parts / sizeof parts[0] == 11);
    for (size_t i = 0; i < 11; ++i)
        PutLe32(rom.data() + h + 36 + 4 * i, parts[i]);

    static const char title[12] = {'K', 'A', 'R', 'O', ' ', 'P', 'R', 'E', 'V', 'I', 'E', 'W'};
    std::memcpy(rom.data() + TitleOffset, title, sizeof title);
    // Must follow the title, whose bytes are in the summed range; the checksum byte itself lies
    // just outside it.
    rom[ChecksumOffset] = HeaderChecksum(rom);
    return rom;
}

bool PreviewRomHasOverlay(std::span<const uint8_t> rom)
{
    // The overlay's screenblock field; a ROM too short to hold both its bytes counts as having no
    // overlay.
    const size_t at = ViewerDataOffset + 30;
    return rom.size() > at + 1 && GetLe16(rom.data() + at) != NoOverlay;
}

uint8_t HeaderChecksum(std::span<const uint8_t> rom)
{
    if (rom.size() < 0xC0)
        throw std::invalid_argument("a cartridge header is 192 bytes");
    uint8_t sum = 0;
    // Subtracting from zero modulo 256 sums and negates in one go: bytes adding up to 0x10 leave
    // 0xF0, and the result is 0xD7.
    for (size_t i = 0xA0; i <= 0xBC; ++i)
        sum = uint8_t(sum - rom[i]);
    return uint8_t(sum - 0x19);
}
