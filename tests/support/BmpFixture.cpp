#include "support/BmpFixture.h"

#include <algorithm>
#include <fstream>

namespace {

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

} // namespace

std::vector<uint8_t> MakeBmp(const BmpSpec& spec)
{
    const int bpp = spec.bitsPerPixel;
    const bool raw = !spec.pixelData.empty();
    const size_t rowBytes = size_t((spec.width * bpp + 31) / 32 * 4);
    const size_t dataBytes = raw ? spec.pixelData.size() : rowBytes * size_t(spec.height);
    const size_t headerSize = spec.coreHeader ? 12 : 40;
    const size_t entrySize = spec.coreHeader ? 3 : 4;
    const size_t tableStart = 14 + headerSize;
    const size_t pixelOffset = tableStart + size_t(spec.paletteSize) * entrySize;
    std::vector<uint8_t> b(pixelOffset + dataBytes, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, uint32_t(b.size()));
    Put32(b, 10, uint32_t(pixelOffset));
    Put32(b, 14, uint32_t(headerSize));
    if (spec.coreHeader) {
        Put16(b, 18, uint32_t(spec.width));
        Put16(b, 20, uint32_t(spec.height));
        Put16(b, 22, 1);
        Put16(b, 24, uint32_t(bpp));
    } else {
        Put32(b, 18, uint32_t(spec.width));
        Put32(b, 22, uint32_t(spec.topDown ? -spec.height : spec.height));
        Put16(b, 26, 1);
        Put16(b, 28, uint32_t(bpp));
        Put32(b, 30, uint32_t(spec.compression));
        Put32(b, 34, uint32_t(dataBytes));
        Put32(b, 46, uint32_t(spec.paletteSize));
    }
    for (int i = 0; i < spec.paletteSize; ++i) {
        const uint32_t rgb = size_t(i) < spec.palette.size() ? spec.palette[size_t(i)]
                                                              : uint32_t(i) * 0x010101u;
        uint8_t* e = &b[tableStart + size_t(i) * entrySize];
        e[0] = uint8_t(rgb);
        e[1] = uint8_t(rgb >> 8);
        e[2] = uint8_t(rgb >> 16);
    }
    if (raw) {
        std::copy(spec.pixelData.begin(), spec.pixelData.end(), b.begin() + ptrdiff_t(pixelOffset));
        return b;
    }
    for (int y = 0; y < spec.height; ++y) {
        const int fileRow = spec.topDown ? y : spec.height - 1 - y;
        uint8_t* row = &b[pixelOffset + size_t(fileRow) * rowBytes];
        for (int x = 0; x < spec.width; ++x) {
            const size_t i = size_t(y) * size_t(spec.width) + size_t(x);
            const uint8_t v = i < spec.pixels.size() ? spec.pixels[i] : 0;
            const int bit = x * bpp;
            row[bit / 8] |= uint8_t(v << (8 - bpp - bit % 8));
        }
    }
    return b;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
