#include "files/BmpReader.h"

#include "files/LittleEndian.h"
#include "files/ReadOnlyFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

// We check and decode BMPs ourselves. Qt 6.4's reader accepts rows cut short
// by the end of the file and pixel values beyond the colour table and hands
// back undefined pixels for both, so every header field, the colour table
// and the size of the pixel data are checked against the file before a
// pixel is stored. Qt's reader also refuses valid 52- and 56-byte info
// headers and needs the whole file in memory beside the picture; decoding
// here reads the file in pieces straight into the picture instead.
//
// A BMP file, little-endian:
//   0  2  "BM"
//   2  4  file size (not relied on)
//  10  4  offset of the pixel data from the start of the file
//  14  4  size of the info header: 12 (core header), 40, 52 or 56 (40 and
//         colour masks, which palettised bitmaps do not use), 108 or 124;
//         64 is the OS/2 2.x header, which is not read
// Core header (12 bytes): width u16 at 18, height u16 at 20, bits per pixel
// u16 at 24; colour table of 3-byte entries (blue, green, red).
// Info header (40 bytes and more): width i32 at 18, height i32 at 22 (negative
// for top-down rows), bits per pixel u16 at 28, compression u32 at 30
// (0 none, 1 RLE8, 2 RLE4), colours used u32 at 46 (0: 2^bits); colour table
// of 4-byte entries (blue, green, red, reserved).
// The colour table follows the info header and ends at the pixel data when
// that starts sooner. Uncompressed rows are padded to 4 bytes and stored
// bottom row first unless the height is negative; 4-bit pixels fill a byte
// high nibble first, 1-bit pixels from the top bit down.
// RLE rows are stored bottom row first, as pairs (n, c): n > 0 repeats c n
// times (RLE4: its two nibbles alternately); (0, 0) ends the row, (0, 1) the
// bitmap, (0, 2) is followed by dx, dy to move right and up; (0, c >= 3) is
// followed by c pixels (RLE4: two a byte), padded to an even byte count.

namespace {

// The headers and the largest colour table: everything before the pixel
// data that is read.
constexpr size_t kHeadBytes = 14 + 124 + 256 * 4;
// What the largest bitmap accepted can take, run-length encoded one pixel
// per run.
constexpr int64_t kMaxFileBytes = 2 * int64_t(MaxBmpSide) * (MaxBmpSide + 1) + 65536;

std::string Num(int64_t v) { return std::to_string(v); }

std::string Truncated(const std::string& what, uint64_t needed, uint64_t held)
{
    return "is truncated: its " + what + " needs " + Num(int64_t(needed)) + " bytes, the file holds " +
           Num(int64_t(held)) + ".";
}

uint32_t U16(const uint8_t* p) { return GetLe16(p); }
uint32_t U32(const uint8_t* p) { return GetLe32(p); }

/// The bytes of a file from where it stands, through a fixed buffer.
class FileBytes {
public:
    explicit FileBytes(ReadOnlyFile& file) : file_(file), buffer_(64 * 1024) {}

    /// The next byte; false once the file has ended.
    bool Next(uint8_t& byte)
    {
        if (at_ == held_ && !Fill())
            return false;
        byte = buffer_[at_++];
        return true;
    }

private:
    bool Fill()
    {
        const int64_t n = file_.Read(buffer_.data(), buffer_.size());
        at_ = 0;
        held_ = n > 0 ? size_t(n) : 0;
        return held_ > 0;
    }

    ReadOnlyFile& file_;
    std::vector<uint8_t> buffer_;
    size_t at_ = 0;
    size_t held_ = 0;
};

/// Decodes uncompressed rows into picture; what is wrong, or nothing.
std::string DecodeRows(ReadOnlyFile& file, Bitmap& picture, int bits, bool topDown)
{
    const int width = picture.Width();
    const int height = picture.Height();
    const size_t rowBytes = size_t((int64_t(width) * bits + 31) / 32 * 4);
    // 8-bit rows go straight into the picture; only their padding does not.
    std::vector<uint8_t> packed(bits == 8 ? rowBytes - size_t(width) : rowBytes);
    const auto readInto = [&](uint8_t* into, size_t bytes) {
        return bytes == 0 || file.Read(into, bytes) == int64_t(bytes);
    };
    for (int r = 0; r < height; ++r) {
        uint8_t* row = picture.ScanLine(topDown ? r : height - 1 - r);
        const bool read = bits == 8 ? readInto(row, size_t(width)) && readInto(packed.data(), packed.size())
                                    : readInto(packed.data(), rowBytes);
        if (!read)
            return "is truncated: its pixel data ends before the last row.";
        if (bits == 4) {
            for (int x = 0; x < width; ++x)
                row[x] = uint8_t(packed[size_t(x) / 2] >> (x % 2 ? 0 : 4) & 15);
        } else if (bits == 1) {
            for (int x = 0; x < width; ++x)
                row[x] = uint8_t(packed[size_t(x) / 8] >> (7 - x % 8) & 1);
        }
    }
    return {};
}

/// Decodes an RLE8 or RLE4 stream into picture. Pixels the stream skips (by
/// a delta, an early end of line or the end of the bitmap) stay 0: the
/// format leaves them undefined. What is wrong with the stream, or nothing.
std::string DecodeRle(FileBytes& in, Bitmap& picture, int bits)
{
    const std::string cut = "is truncated: its compressed pixel data ends before the last row.";
    const std::string pastRow = "is damaged: its compressed pixel data runs past the right edge of the image.";
    const int width = picture.Width();
    const int height = picture.Height();
    int x = 0;
    int y = 0; // file row, the bottom row 0
    while (y < height) {
        uint8_t n = 0;
        uint8_t c = 0;
        if (!in.Next(n) || !in.Next(c))
            return cut;
        uint8_t* row = picture.ScanLine(height - 1 - y);
        if (n > 0) {
            if (x + n > width)
                return pastRow;
            for (int i = 0; i < n; ++i)
                row[x + i] = bits == 8 ? c : uint8_t(i % 2 ? c & 15 : c >> 4);
            x += n;
        } else if (c == 0) {
            ++y;
            x = 0;
        } else if (c == 1) {
            return {};
        } else if (c == 2) {
            uint8_t dx = 0;
            uint8_t dy = 0;
            if (!in.Next(dx) || !in.Next(dy))
                return cut;
            if (x + dx > width || y + dy >= height)
                return "is damaged: its compressed pixel data moves past the edge of the image.";
            x += dx;
            y += dy;
        } else {
            if (x + c > width)
                return pastRow;
            const int bytes = bits == 8 ? c : (c + 1) / 2;
            for (int i = 0; i < (bytes + 1) / 2 * 2; ++i) {
                uint8_t v = 0;
                if (!in.Next(v))
                    return cut;
                if (bits == 8) {
                    if (i < c)
                        row[x + i] = v;
                } else {
                    if (2 * i < c)
                        row[x + 2 * i] = uint8_t(v >> 4);
                    if (2 * i + 1 < c)
                        row[x + 2 * i + 1] = uint8_t(v & 15);
                }
            }
            x += c;
        }
    }
    return {};
}

} // namespace

BmpReadResult ReadBmp(const std::string& path, Bitmap& out)
{
    auto fail = [&](const std::string& what) { return BmpReadResult{false, "The bitmap " + path + " " + what}; };
    ReadOnlyFile file(path);
    if (!file.IsOpen())
        return fail("cannot be opened: " + file.Error() + ".");
    const int64_t fileSize = file.Size();
    if (fileSize > kMaxFileBytes)
        return fail("is " + Num(fileSize) + " bytes long, more than any bitmap of at most " + Num(MaxBmpSide) + " x " +
                    Num(MaxBmpSide) + " pixels needs.");
    const uint64_t size = uint64_t(std::max<int64_t>(fileSize, 0));
    std::array<uint8_t, kHeadBytes> head{};
    const int64_t headHeld = file.Read(head.data(), size_t(std::min<uint64_t>(size, kHeadBytes)));
    if (headHeld < 0 || uint64_t(headHeld) != std::min<uint64_t>(size, kHeadBytes))
        return fail("cannot be read: " + file.Error() + ".");
    const uint8_t* h = head.data();

    if (size < 18)
        return fail(Truncated("header", 18, size));
    if (h[0] != 'B' || h[1] != 'M')
        return fail("is not a BMP file.");
    const uint32_t headerSize = U32(h + 14);
    if (headerSize == 64)
        return fail("has an OS/2 2.x info header (64 bytes), which is not supported; save it as a Windows BMP.");
    if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
        headerSize != 124)
        return fail("has an info header of " + Num(headerSize) + " bytes, which is not supported.");
    if (size < 14 + uint64_t(headerSize))
        return fail(Truncated("header", 14 + uint64_t(headerSize), size));

    const bool core = headerSize == 12;
    const int64_t width = core ? int64_t(U16(h + 18)) : int64_t(int32_t(U32(h + 18)));
    const int64_t storedHeight = core ? int64_t(U16(h + 20)) : int64_t(int32_t(U32(h + 22)));
    const int bits = int(core ? U16(h + 24) : U16(h + 28));
    const uint32_t compression = core ? 0 : U32(h + 30);
    const bool topDown = storedHeight < 0;
    const int64_t height = topDown ? -storedHeight : storedHeight;

    if (bits > 8)
        return fail("has " + Num(bits) +
                    " bits per pixel; only palettised bitmaps of 1, 4 or 8 bits per pixel can be cut into tiles.");
    if (bits != 1 && bits != 4 && bits != 8)
        return fail("has " + Num(bits) + " bits per pixel, which is not supported.");
    if (width <= 0 || height <= 0)
        return fail("has no pixels (" + Num(width) + " x " + Num(storedHeight) + ").");
    if (width > MaxBmpSide || height > MaxBmpSide)
        return fail("is " + Num(width) + " x " + Num(height) + " pixels; the largest accepted is " + Num(MaxBmpSide) +
                    " x " + Num(MaxBmpSide) + ".");
    const bool rle = compression == 1 || compression == 2;
    if (compression > 2 || (compression == 1 && bits != 8) || (compression == 2 && bits != 4) || (rle && topDown))
        return fail("uses compression " + Num(compression) + " with " + Num(bits) +
                    " bits per pixel, which is not supported.");

    const uint32_t used = core ? 0 : U32(h + 46);
    const int64_t declared = used == 0 ? int64_t(1) << bits : int64_t(used);
    if (declared > 256)
        return fail("is damaged: its colour table claims " + Num(declared) + " entries.");
    const size_t entrySize = core ? 3 : 4;
    const uint64_t tableStart = 14 + uint64_t(headerSize);
    const uint32_t pixelStart = U32(h + 10);
    if (pixelStart < tableStart)
        return fail("is damaged: its pixel data is said to start at byte " + Num(pixelStart) + ", inside its headers.");
    // The table runs to the pixel data: writers leave out the entries no
    // pixel uses without saying so (the core header cannot say so at all).
    const int64_t colours = std::min<int64_t>(declared, int64_t((pixelStart - tableStart) / entrySize));
    if (colours == 0)
        return fail("is damaged: its pixel data is said to start at byte " + Num(pixelStart) +
                    ", leaving no room for its colour table.");
    const uint64_t tableEnd = tableStart + uint64_t(colours) * entrySize;
    if (tableEnd > size)
        return fail(Truncated("colour table", tableEnd, size));
    if (pixelStart > size)
        return fail("is damaged: its pixel data is said to start at byte " + Num(pixelStart) +
                    ", past the end of the file.");
    Palette256 palette{};
    for (int i = 0; i < colours; ++i) {
        const uint8_t* e = h + tableStart + size_t(i) * entrySize;
        palette[size_t(i)] = {e[2], e[1], e[0], 0};
    }
    if (!rle) {
        const uint64_t rowBytes = (uint64_t(width) * uint64_t(bits) + 31) / 32 * 4;
        const uint64_t needed = uint64_t(pixelStart) + rowBytes * uint64_t(height);
        if (needed > size)
            return fail(Truncated("pixel data", needed, size));
    }

    // The checks above bound the picture before it is made.
    const int w = int(width);
    const int ht = int(height);
    Bitmap picture(w, ht);
    if (picture.IsEmpty())
        return fail("is " + Num(width) + " x " + Num(height) + " pixels, more than there is memory for.");
    if (!file.Seek(int64_t(pixelStart)))
        return fail("cannot be read: " + file.Error() + ".");
    std::string error;
    if (rle) {
        FileBytes in(file);
        error = DecodeRle(in, picture, bits);
    } else {
        error = DecodeRows(file, picture, bits, topDown);
    }
    if (!error.empty())
        return fail(error);
    if (colours < int64_t(1) << bits) {
        if (std::string past = PixelPastTable(picture, colours, "colour table"); !past.empty())
            return fail(past);
    }
    picture.SetPalette(palette);
    out = std::move(picture);
    return {true, {}};
}

std::string PixelPastTable(const Bitmap& picture, int64_t colours, const std::string& table)
{
    for (int y = 0; y < picture.Height(); ++y) {
        const uint8_t* row = picture.ScanLine(y);
        for (int x = 0; x < picture.Width(); ++x) {
            if (row[x] >= colours)
                return "has pixel value " + Num(row[x]) + " at (" + Num(x) + ", " + Num(y) + "), beyond its " + table +
                       " of " + Num(colours) + " entries.";
        }
    }
    return {};
}
