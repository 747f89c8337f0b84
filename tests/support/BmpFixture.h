#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// A palettised BMP in memory, for fixtures made in the test.
struct BmpSpec {
    int width = 8;
    int height = 8;
    int bitsPerPixel = 8;  ///< 1, 4 or 8 (any value with pixelData)
    int paletteSize = 256; ///< colour table entries written
    bool topDown = false;
    std::vector<uint32_t> palette{};  ///< 0xRRGGBB per entry; missing ones are grey ramps
    std::vector<uint8_t> pixels{};    ///< width x height indices, top row first; missing ones are 0
    int compression = 0;            ///< the header's compression: 0 none, 1 RLE8, 2 RLE4
    std::vector<uint8_t> pixelData{}; ///< when not empty, written as the pixel data in place of pixels
    bool coreHeader = false;          ///< the 12-byte core header (3-byte colour entries) in place of the 40-byte one
    int infoHeaderSize = 40;          ///< 40, or 52, 56, 108, 124: the 40-byte fields followed by zeros
};
/// The BMP file bmp describes.
std::vector<uint8_t> MakeBmp(const BmpSpec& bmp);
/// Writes bytes to path.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
