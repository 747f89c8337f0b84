#include "support/Palette.h"

Palette256 TestPalette()
{
    Palette256 palette{};
    for (int i = 0; i < 256; ++i) {
        // Spread the indices over the colour cube so neighbours differ.
        const int r = (i * 97) & 0xFF, g = (i * 57 + 40) & 0xFF, b = (i * 23 + 90) & 0xFF;
        palette[size_t(i)] = {uint8_t(r), uint8_t(g), uint8_t(b), 0};
    }
    return palette;
}
