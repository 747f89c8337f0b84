#include "files/PngReader.h"

#include "PictureFuzz.h"

#include <cstdint>
#include <string>

namespace {

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Whether the header asks for a picture within the bound but larger than
// 1024 x 1024 pixels: such pictures take the paths of small ones at a
// hundred times the cost, so they are left out; refusals of larger ones
// are not.
bool LargeButAccepted(const uint8_t* data, size_t size)
{
    if (size < 24)
        return false;
    const int64_t width = Be32(data + 16);
    const int64_t height = Be32(data + 20);
    return width <= MaxPictureSide && height <= MaxPictureSide && width * height > (int64_t(1) << 20);
}

} // namespace

// Reads any bytes as a PNG. A picture read must be inside the bounds and
// carry no pixel beyond its palette; a refusal must say why, name the file
// and leave the bitmap empty.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (LargeButAccepted(data, size))
        return 0;
    return FuzzPictureRead(data, size, "karo_fuzz_png", "The picture", MaxPictureSide,
                           [](const std::string& path, Bitmap& out) { return ReadPng(path, out); });
}
