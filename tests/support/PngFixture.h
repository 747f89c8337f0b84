#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// A PNG in memory, written chunk by chunk here (zlib for the compression),
/// so that fixtures can be made in the test, damaged ones included.
struct PngSpec {
    int width = 8;
    int height = 8;
    int depth = 8;       ///< bits per sample: 1, 2, 4, 8 or 16
    int colourType = 3;  ///< 0 grayscale, 2 truecolour, 3 indexed, 4 grayscale + alpha, 6 truecolour + alpha
    bool interlaced = false; ///< Adam7
    std::vector<uint32_t> palette{}; ///< 0xRRGGBB per PLTE entry; empty writes no PLTE
    /// One sample value per pixel and channel, row by row, top row first;
    /// missing ones are 0.
    std::vector<uint16_t> samples{};
    std::vector<uint8_t> trns{};     ///< when not empty, a tRNS chunk with these bytes
    bool textChunk = false;          ///< a tEXt chunk before IDAT
    /// When not empty, compressed as the picture data in place of samples.
    std::vector<uint8_t> rawData{};
};

/// The PNG file png describes.
std::vector<uint8_t> MakePng(const PngSpec& png);

/// Where the chunk of type (e.g. "IDAT") starts in a PNG file (its length
/// field), or SIZE_MAX.
size_t FindPngChunk(const std::vector<uint8_t>& file, const char* type);
