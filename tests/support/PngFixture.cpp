/*
 * Builds a PNG file as bytes and finds chunks in such a file again. MakePng writes the signature,
 * then IHDR, the optional chunks, IDAT and IEND, each framed by the same helper, which adds length
 * and checksum. The picture data is gathered as unfiltered rows, one pass for a plain picture or
 * seven for an interlaced one, and then compressed into a single IDAT. Raw data given in the spec
 * replaces those rows and is compressed as it stands, whatever its length.
 */
#include "support/PngFixture.h"

#include <cstring>
#include <zlib.h>

namespace {

void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    // Most significant byte first, the order PNG uses for its integers.
    for (int i = 3; i >= 0; --i)
        b.push_back(uint8_t(v >> (8 * i)));
}

void Chunk(std::vector<uint8_t>& file, const char* type, const std::vector<uint8_t>& data)
{
    // The length counts the data alone, while the checksum covers type and data, so start is taken
    // after the length is written.
    Put32(file, uint32_t(data.size()));
    const size_t start = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    Put32(file, uint32_t(crc32(0, file.data() + start, uInt(file.size() - start))));
}

int Channels(int colourType)
{
    // Types 0 and 3 have one sample per pixel and fall to the default, as does an unknown type.
    switch (colourType) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
    }
}

/// The filtered (filter 0) rows of the sub-picture of the pixels whose
/// column is x0 + k dx and row y0 + k dy.
void AppendRows(std::vector<uint8_t>& raw, const PngSpec& png, int x0, int y0, int dx, int dy)
{
    const int channels = Channels(png.colourType);
    auto sample = [&](int x, int y, int c) -> uint32_t {
        const size_t i = (size_t(y) * size_t(png.width) + size_t(x)) * size_t(channels) + size_t(c);
        return i < png.samples.size() ? png.samples[i] : 0;
    };
    for (int y = y0; y < png.height; y += dy) {
        // A pass that starts right of the picture has no rows, not even filter bytes: at width 4,
        // the pass starting at column 4 adds nothing.
        if (x0 >= png.width)
            break;
        raw.push_back(0);
        uint32_t acc = 0;
        int bits = 0;
        for (int x = x0; x < png.width; x += dx) {
            for (int c = 0; c < channels; ++c) {
                const uint32_t v = sample(x, y, c);
                if (png.depth == 16) {
                    raw.push_back(uint8_t(v >> 8));
                    raw.push_back(uint8_t(v));
                } else if (png.depth == 8) {
                    raw.push_back(uint8_t(v));
                } else {
                    // Small samples are packed from the high bits down: at depth 2, the samples 1,
                    // 2, 3, 0 become 0x6C. Depths 1, 2 and 4 divide 8, so bits reaches 8 exactly.
                    acc = (acc << png.depth) | (v & ((1u << png.depth) - 1));
                    bits += png.depth;
                    if (bits == 8) {
                        raw.push_back(uint8_t(acc));
                        acc = 0;
                        bits = 0;
                    }
                }
            }
        }
        // Each row ends on a whole byte, its low bits padded with zeros: three 1-bit samples 1, 0,
        // 1 give 0xA0.
        if (bits > 0)
            raw.push_back(uint8_t(acc << (8 - bits)));
    }
}

} // namespace

std::vector<uint8_t> MakePng(const PngSpec& png)
{
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    Put32(ihdr, uint32_t(png.width));
    Put32(ihdr, uint32_t(png.height));
    ihdr.insert(ihdr.end(), {uint8_t(png.depth), uint8_t(png.colourType), 0, 0, uint8_t(png.interlaced ? 1 : 0)});
    Chunk(file, "IHDR", ihdr);
    if (png.textChunk) {
        // The array keeps the NUL that parts keyword and text; the - 1 below drops only the one
        // ending the literal.
        const char text[] = "Comment\0made in the test";
        Chunk(file, "tEXt", std::vector<uint8_t>(text, text + sizeof text - 1));
    }
    if (!png.palette.empty()) {
        std::vector<uint8_t> plte;
        for (uint32_t rgb : png.palette)
            plte.insert(plte.end(), {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)});
        Chunk(file, "PLTE", plte);
    }
    if (!png.trns.empty())
        Chunk(file, "tRNS", png.trns);
    std::vector<uint8_t> raw = png.rawData;
    if (raw.empty() && png.interlaced) {
        // Adam7: the seven passes' starting column and row and their steps.
        static const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                         {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& p : passes)
            AppendRows(raw, png, p[0], p[1], p[2], p[3]);
    } else if (raw.empty()) {
        AppendRows(raw, png, 0, 0, 1, 1);
    }
    // packed goes in as the room available and comes back as the bytes used, hence the resize
    // after compressing.
    uLongf packed = compressBound(uLong(raw.size()));
    std::vector<uint8_t> idat(packed);
    compress2(idat.data(), &packed, raw.data(), uLong(raw.size()), 6);
    idat.resize(packed);
    Chunk(file, "IDAT", idat);
    Chunk(file, "IEND", {});
    return file;
}

size_t FindPngChunk(const std::vector<uint8_t>& file, const char* type)
{
    size_t at = 8;
    // 12 is a chunk's overhead: 4 bytes each for length, type and checksum. The walk starts after
    // the 8-byte signature and ends once no whole empty chunk could follow, so a damaged length
    // that points past the end gives SIZE_MAX.
    while (at + 12 <= file.size()) {
        const uint32_t length = uint32_t(file[at]) << 24 | uint32_t(file[at + 1]) << 16 | uint32_t(file[at + 2]) << 8 |
                                uint32_t(file[at + 3]);
        if (std::memcmp(file.data() + at + 4, type, 4) == 0)
            return at;
        at += 12 + size_t(length);
    }
    return SIZE_MAX;
}
