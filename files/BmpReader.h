#pragma once

#include "platform/Bitmap.h"

#include <string>

/// What reading a bitmap gave: ok, or a message naming the file and what
/// is wrong with it.
struct BmpReadResult {
    bool ok = false;
    std::string message;
};

/// The largest bitmap accepted, each way.
constexpr int MaxBmpSide = 16384;

/// Reads a palettised BMP of 1, 4 or 8 bits per pixel (uncompressed or RLE,
/// bottom-up or top-down) into an 8-bit bitmap whose pixels are the file's
/// palette indices; palette entries past the file's colour table are zero.
/// The headers are checked against the file's length before Qt decodes the
/// pixels, so a truncated or damaged file is refused instead of giving rows
/// of undefined pixels. So are files of more than 8 bits per pixel, pixel
/// values past the colour table and sizes beyond MaxBmpSide.
BmpReadResult ReadBmp(const std::string& path, Bitmap& out);
