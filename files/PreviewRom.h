#pragma once

#include "files/HardwareMap.h"

#include <cstdint>
#include <span>
#include <vector>

// The preview ROM: KARO's viewer program (gba/Viewer.c, built at build time)
// with a map's hardware form appended at a fixed place after it. What the
// data holds (little-endian, offsets from the start of the data header):
//   +0  u32 "KARV"           +4  u16 version (1)      +6  u16 colour bits (4, 8)
//   +8  u16 BG control bits  +10 u16 map screenblock  +12 u16 width, +14 height (entries)
//   +16 u16 streamed         +18 u16 entries per cell across, +20 down
//   +22 u16 cells across, +24 down
//   +26 u16 overlay charblock, +28 its first tile, +30 its screenblock (0xFFFF: none)
//   +32 u16 start x, +34 start y (pixels)
//   +36 u32 offset and size of: palette, tiles, screen entries, collision bytes,
//       overlay tiles; then the overlay palette's offset (16 colours).
// The screen entries carry their palette bank in bits 12-15, so tiles of
// 4 bits per pixel in several banks show as they are, given colour bits 4
// and a control word without bit 7.

/// The ROM offset of the data header (0x08004000 on the bus): the viewer
/// program must fit before it, which the build checks.
constexpr size_t ViewerDataOffset = 0x4000;
constexpr uint32_t ViewerDataMagic = 0x5652414B; // "KARV"
constexpr size_t ViewerDataHeaderBytes = 36 + 11 * 4;

/// Where the viewer keeps the view's position while it runs (end of EWRAM):
/// u32 "KCAM", u16 x, u16 y (pixels).
constexpr uint32_t ViewerStateAddress = 0x0203FF00;
constexpr uint32_t ViewerStateMagic = 0x4D41434B; // "KCAM"

/// The collision overlay: one 4-bit tile for each of the 32 collision
/// bytes (bit 0 up, bits 1-2 right level, bits 3-4 left level), in palette
/// bank 15 while shown.
constexpr int OverlayTileCount = 32;
constexpr size_t OverlayTileBytes = 32;

/// The view's top-left corner in pixels.
struct PreviewPosition {
    int x = 0;
    int y = 0;
};

/// The viewer program's bytes, embedded at build time.
std::span<const uint8_t> ViewerProgram();

/// Where the overlay's tiles and screenblock go in the VRAM the map leaves
/// free: its tiles right after the map's screenblocks, its screenblock after
/// them. False when less than that is free.
struct OverlayPlace {
    int charblock = 0;
    int firstTile = 0;
    int screenblock = 0;
};
bool PlaceOverlay(const HardwareMap& map, OverlayPlace& place);

/// The ROM showing map from start: program (the viewer's bytes), padded to
/// the data's place, then the data, and a header whose title is "KARO
/// PREVIEW" with its checksum byte right. map must have no warnings.
std::vector<uint8_t> BuildPreviewRom(std::span<const uint8_t> program, const HardwareMap& map,
                                     PreviewPosition start = {});

/// Whether a ROM BuildPreviewRom made has room for the collision overlay.
bool PreviewRomHasOverlay(std::span<const uint8_t> rom);

/// The cartridge header's checksum (byte 0xBD) of rom: the bytes 0xA0 to
/// 0xBC summed, negated, less 0x19. rom must hold at least 0xC0 bytes.
uint8_t HeaderChecksum(std::span<const uint8_t> rom);
