#pragma once

#include <QRgb>
#include <array>
#include <cstdint>

/// One colour of a 256-entry palette in the byte order the project file
/// stores: red, green, blue, then a flags byte the program carries along.
struct PaletteEntry {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t flags = 0;

    QRgb ToRgb() const { return qRgb(red, green, blue); }
    static PaletteEntry FromRgb(QRgb c) { return {uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c)), 0}; }
    bool operator==(const PaletteEntry&) const = default;
};

using Palette256 = std::array<PaletteEntry, 256>;
