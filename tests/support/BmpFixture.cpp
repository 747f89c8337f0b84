/*
 * Builds palettised bitmap files byte by byte from a BmpSpec, so that a test can state a picture
 * in a few fields. The sizes of header, colour table and rows are settled first, because the
 * buffer is allocated once and the later offsets come from them. Raw pixel data is copied in as it
 * stands; otherwise palette indices are packed into rows. Writing the bytes to disk is a separate
 * step.
 */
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

std::vector<uint8_t> MakeBmp(const BmpSpec& bmp)
{
    const int bpp = bmp.bitsPerPixel;
    const bool raw = !bmp.pixelData.empty();
    // Rows are padded to whole 4-byte units: 9 pixels at 8 bits give (72 + 31) / 32 * 4 = 12
    // bytes.
    const size_t rowBytes = size_t((bmp.width * bpp + 31) / 32 * 4);
    const size_t dataBytes = raw ? bmp.pixelData.size() : rowBytes * size_t(bmp.height);
    const size_t headerSize = bmp.coreHeader ? 12 : size_t(bmp.infoHeaderSize);
    const size_t entrySize = bmp.coreHeader ? 3 : 4;
    const size_t tableStart = 14 + headerSize;
    const size_t pixelOffset = tableStart + size_t(bmp.paletteSize) * entrySize;
    // The zero fill supplies what is not written later: row padding, the fourth byte of a colour
    // entry, the tail of a longer header. The packing loop needs it too, since it only ORs bits
    // in.
    std::vector<uint8_t> b(pixelOffset + dataBytes, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, uint32_t(b.size()));
    Put32(b, 10, uint32_t(pixelOffset));
    Put32(b, 14, uint32_t(headerSize));
    if (bmp.coreHeader) {
        Put16(b, 18, uint32_t(bmp.width));
        Put16(b, 20, uint32_t(bmp.height));
        Put16(b, 22, 1);
        Put16(b, 24, uint32_t(bpp));
    } else {
        Put32(b, 18, uint32_t(bmp.width));
        Put32(b, 22, uint32_t(bmp.topDown ? -bmp.height : bmp.height));
        Put16(b, 26, 1);
        Put16(b, 28, uint32_t(bpp));
        Put32(b, 30, uint32_t(bmp.compression));
        Put32(b, 34, uint32_t(dataBytes));
        Put32(b, 46, uint32_t(bmp.paletteSize));
    }
    for (int i = 0; i < bmp.paletteSize; ++i) {
        // Entry 5 without a colour of its own becomes 0x050505. The file stores blue first, hence
        // the low byte at e[0].
        const uint32_t rgb = size_t(i) < bmp.palette.size() ? bmp.palette[size_t(i)]
                                                              : uint32_t(i) * 0x010101u;
        uint8_t* e = &b[tableStart + size_t(i) * entrySize];
        e[0] = uint8_t(rgb);
        e[1] = uint8_t(rgb >> 8);
        e[2] = uint8_t(rgb >> 16);
    }
    if (raw) {
        std::copy(bmp.pixelData.begin(), bmp.pixelData.end(), b.begin() + ptrdiff_t(pixelOffset));
        return b;
    }
    // The pixels are packed as palette indices; a deeper picture (one the
    // reader refuses) keeps them zero.
    if (bpp > 8)
        return b;
    for (int y = 0; y < bmp.height; ++y) {
        // In a bottom-up picture of 8 rows, row 0 lands in file row 7.
        const int fileRow = bmp.topDown ? y : bmp.height - 1 - y;
        uint8_t* row = &b[pixelOffset + size_t(fileRow) * rowBytes];
        for (int x = 0; x < bmp.width; ++x) {
            const size_t i = size_t(y) * size_t(bmp.width) + size_t(x);
            const uint8_t v = i < bmp.pixels.size() ? bmp.pixels[i] : 0;
            const int bit = x * bpp;
            // The leftmost pixel takes the highest bits: at 4 bits, x = 2 goes to byte 1 shifted
            // by 4 and x = 3 to the same byte shifted by 0. An index must fit in bpp bits, or its
            // upper bits can run into the pixel on its left.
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
