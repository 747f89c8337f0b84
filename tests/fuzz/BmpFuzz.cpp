#include "files/BmpReader.h"
#include "files/LittleEndian.h"

#include "PictureFuzz.h"

#include <cstdint>
#include <string>

namespace {

// Whether the header asks for a picture that would be read but is larger
// than 1024 x 1024 pixels. Such pictures take the same paths as small ones
// and cost a fuzzing run a hundred times as much, so they are left out; the
// refusals of larger ones are not.
bool LargeButAccepted(const uint8_t* data, size_t size)
{
    if (size < 26)
        return false;
    const uint32_t header = GetLe32(data + 14);
    int64_t width = 0;
    int64_t height = 0;
    if (header == 12) {
        width = GetLe16(data + 18);
        height = GetLe16(data + 20);
    } else {
        width = GetLeI32(data + 18);
        height = GetLeI32(data + 22);
    }
    height = height < 0 ? -height : height;
    return width <= MaxBmpSide && height <= MaxBmpSide && width * height > (int64_t(1) << 20);
}

} // namespace

// Reads any bytes as a BMP. A bitmap read must be inside the bounds and
// carry no pixel beyond its colour table's 256 entries; a refusal must say
// why, name the file and leave the bitmap empty.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (LargeButAccepted(data, size))
        return 0;
    return FuzzPictureRead(data, size, "karo_fuzz_bmp", "The bitmap", MaxBmpSide,
                           [](const std::string& path, Bitmap& out) { return ReadBmp(path, out); });
}
