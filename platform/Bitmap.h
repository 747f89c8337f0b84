#pragma once

#include "platform/PaletteEntry.h"
#include "platform/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

class QImage;

/// An 8-bit palettised bitmap: width x height palette indices, one byte
/// each, and a 256-entry palette. Rows are addressed top row first.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsEmpty() const { return width_ == 0 || height_ == 0; }

    /// Resizes to width x height; the pixels become 0, the palette stays.
    void SetSize(int width, int height);

    uint8_t* ScanLine(int y) { return pixels_.data() + size_t(y) * size_t(width_); }
    const uint8_t* ScanLine(int y) const { return pixels_.data() + size_t(y) * size_t(width_); }

    const Palette256& Palette() const { return palette_; }
    void SetPalette(const Palette256& palette);
    /// Copies count entries from start into out (GetPaletteEntries).
    void GetPaletteEntries(int start, int count, PaletteEntry* out) const;
    /// Sets count entries from start (SetPaletteEntries).
    void SetPaletteEntries(int start, int count, const PaletteEntry* in);

    /// Plain copy of the palette indices of source rectangle from src onto
    /// dest of this bitmap; both rectangles have the same size, and parts
    /// outside either bitmap are left out.
    void CopyRect(const Rect& dest, const Bitmap& src, const Rect& source);

    /// The bitmap as a QImage with its colours, for drawing (built into the
    /// Qt Gui part of the core: BitmapImage.cpp).
    QImage ToImage() const;

private:
    int width_ = 0;
    int height_ = 0;
    /// The indices, row after row without padding.
    std::vector<uint8_t> pixels_;
    Palette256 palette_{};
};
