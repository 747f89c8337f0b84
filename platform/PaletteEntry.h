#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

/// One colour of a 256-entry palette in the byte order the project file
/// stores: red, green, blue, then a flags byte the program carries along.
struct PaletteEntry {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t flags = 0;

    /// The colour as a Qt colour value (QRgb: 0xffRRGGBB), without needing
    /// Qt Gui.
    uint32_t ToRgb() const { return 0xff000000u | uint32_t(red) << 16 | uint32_t(green) << 8 | blue; }
    static PaletteEntry FromRgb(uint32_t c) { return {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 0}; }
    bool operator==(const PaletteEntry&) const = default;
};

using Palette256 = std::array<PaletteEntry, 256>;
