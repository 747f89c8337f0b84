#pragma once

#include "platform/Bitmap.h"

#include <cstdint>
#include <string>

/// What reading a bitmap gave: ok, or a message naming the file and what
/// is wrong with it.
struct BmpReadResult {
    bool ok = false;
    std::string message;
};

/// The largest bitmap accepted, each way: 8192 x 8192 pixels are over a
/// million 8 x 8 tile positions, far beyond any tile set of the console.
constexpr int MaxBmpSide = 8192;

/// Reads a palettised BMP of 1, 4 or 8 bits per pixel (uncompressed or RLE,
/// bottom-up or top-down; info headers of 12, 40, 52, 56, 108 or 124 bytes)
/// into an 8-bit bitmap whose pixels are the file's palette indices; palette
/// entries past the file's colour table are zero. Every field is checked
/// against the file before a pixel is stored, and the file is read in pieces
/// straight into the picture, so reading costs the picture and a small
/// buffer. Refused, each with its own message: truncated or damaged files,
/// files of more than 8 bits per pixel, pixel values past the colour table
/// and pictures larger than MaxBmpSide either way.
BmpReadResult ReadBmp(const std::string& path, Bitmap& out);

/// The first pixel of picture, row by row, whose value is colours or more,
/// said as the readers refuse it ("has pixel value 9 at (3, 0), beyond its
/// table of 6 entries.", table naming the file's list of colours); empty
/// when there is none.
std::string PixelPastTable(const Bitmap& picture, int64_t colours, const std::string& table);
