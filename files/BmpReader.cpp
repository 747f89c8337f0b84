#include "files/BmpReader.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <cstdint>
#include <vector>

// A BMP file, little-endian:
//   0  2  "BM"
//   2  4  file size (not relied on)
//  10  4  offset of the pixel data from the start of the file
//  14  4  size of the info header: 12 (core header) or 40, 52, 56, 108, 124
// Core header (12 bytes): width u16 at 18, height u16 at 20, bits per pixel
// u16 at 24; colour table of 3-byte entries (blue, green, red).
// Info header (40 bytes and more): width i32 at 18, height i32 at 22 (negative
// for top-down rows), bits per pixel u16 at 28, compression u32 at 30
// (0 none, 1 RLE8, 2 RLE4), colours used u32 at 46 (0: 2^bits); colour table
// of 4-byte entries (blue, green, red, reserved).
// The colour table follows the info header and ends at the pixel data when
// that starts sooner; uncompressed rows are padded to 4 bytes and stored
// bottom row first unless the height is negative.

namespace {

constexpr qint64 MaxBmpFileBytes = 2 * qint64(MaxBmpSide) * (MaxBmpSide + 1) + 65536;

struct Gap {
    int row; ///< image row, top row 0
    int x0;
    int x1; ///< exclusive
};

class Reader {
public:
    Reader(const std::string& path, const QByteArray& bytes)
        : path_(path), data_(reinterpret_cast<const uint8_t*>(bytes.constData())), size_(size_t(bytes.size()))
    {
    }

    BmpReadResult Fail(const std::string& what) const { return {false, "The bitmap " + path_ + " " + what}; }

    uint32_t U16(size_t at) const { return uint32_t(data_[at]) | uint32_t(data_[at + 1]) << 8; }
    uint32_t U32(size_t at) const { return U16(at) | U16(at + 2) << 16; }

    const std::string& path_;
    const uint8_t* data_;
    size_t size_;
};

std::string Num(int64_t v) { return std::to_string(v); }

std::string Truncated(const std::string& what, uint64_t needed, size_t held)
{
    return "is truncated: its " + what + " needs " + Num(int64_t(needed)) + " bytes, the file holds " +
           Num(int64_t(held)) + ".";
}

/// Walks an RLE8 or RLE4 stream without decoding it: checks that it stays
/// inside the file and the image, and records the pixels it leaves unset
/// (skipped by a delta, an early end of line or end of bitmap), which the
/// format leaves undefined and which we make 0.
std::string WalkRle(const uint8_t* data, size_t size, size_t start, int width, int height, int bits,
                    std::vector<Gap>& gaps)
{
    // RLE rows are stored bottom row first.
    auto gap = [&](int fileRow, int x0, int x1) {
        if (x0 < x1)
            gaps.push_back({height - 1 - fileRow, x0, x1});
    };
    size_t p = start;
    int x = 0;
    int y = 0;
    while (y < height) {
        if (p + 2 > size)
            return "is truncated: its compressed pixel data ends before the last row.";
        const int n = data[p];
        const int c = data[p + 1];
        p += 2;
        if (n > 0) {
            if (x + n > width)
                return "is damaged: its compressed pixel data runs past the right edge of the image.";
            x += n;
            continue;
        }
        if (c == 0) {
            gap(y, x, width);
            ++y;
            x = 0;
        } else if (c == 1) {
            gap(y, x, width);
            for (int r = y + 1; r < height; ++r)
                gap(r, 0, width);
            return {};
        } else if (c == 2) {
            if (p + 2 > size)
                return "is truncated: its compressed pixel data ends before the last row.";
            const int dx = data[p];
            const int dy = data[p + 1];
            p += 2;
            if (x + dx > width || y + dy >= height)
                return "is damaged: its compressed pixel data moves past the edge of the image.";
            if (dy == 0) {
                gap(y, x, x + dx);
            } else {
                gap(y, x, width);
                for (int r = y + 1; r < y + dy; ++r)
                    gap(r, 0, width);
                gap(y + dy, 0, x + dx);
            }
            x += dx;
            y += dy;
        } else {
            const size_t bytes = bits == 8 ? size_t(c) : size_t(c + 1) / 2;
            if (x + c > width)
                return "is damaged: its compressed pixel data runs past the right edge of the image.";
            if (p + bytes > size)
                return "is truncated: its compressed pixel data ends before the last row.";
            p += (bytes + 1) & ~size_t(1);
            x += c;
        }
    }
    return {};
}

} // namespace

BmpReadResult ReadBmp(const std::string& path, Bitmap& out)
{
    QByteArray bytes;
    {
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::ReadOnly))
            return {false, "The bitmap " + path + " cannot be opened: " + file.errorString().toStdString() + "."};
        // Read in one piece of the file's own length: readAll would grow its
        // buffer to twice that. The cap is what the largest bitmap accepted
        // can take, run-length encoded one pixel per run.
        const qint64 length = file.size();
        if (length > MaxBmpFileBytes)
            return {false, "The bitmap " + path + " is " + std::to_string(length) +
                               " bytes long, more than any bitmap of at most " + std::to_string(MaxBmpSide) + " x " +
                               std::to_string(MaxBmpSide) + " pixels needs."};
        bytes = QByteArray(length, Qt::Uninitialized); // resize() would round the block up to a power of two
        if (file.read(bytes.data(), length) != length)
            return {false, "The bitmap " + path + " cannot be read: " + file.errorString().toStdString() + "."};
    }
    const Reader r(path, bytes);
    const size_t size = r.size_;

    if (size < 18)
        return r.Fail(Truncated("header", 18, size));
    if (r.data_[0] != 'B' || r.data_[1] != 'M')
        return r.Fail("is not a BMP file.");
    const uint32_t headerSize = r.U32(14);
    if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
        headerSize != 124)
        return r.Fail("has an info header of " + Num(headerSize) + " bytes, which is not supported.");
    if (size < 14 + uint64_t(headerSize))
        return r.Fail(Truncated("header", 14 + uint64_t(headerSize), size));

    const bool core = headerSize == 12;
    const int64_t width = core ? int64_t(r.U16(18)) : int64_t(int32_t(r.U32(18)));
    const int64_t storedHeight = core ? int64_t(r.U16(20)) : int64_t(int32_t(r.U32(22)));
    const int bits = int(core ? r.U16(24) : r.U16(28));
    const uint32_t compression = core ? 0 : r.U32(30);
    const bool topDown = storedHeight < 0;
    const int64_t height = topDown ? -storedHeight : storedHeight;

    if (bits > 8)
        return r.Fail("has " + Num(bits) +
                      " bits per pixel; only palettised bitmaps of 1, 4 or 8 bits per pixel can be cut into tiles.");
    if (bits != 1 && bits != 4 && bits != 8)
        return r.Fail("has " + Num(bits) + " bits per pixel, which is not supported.");
    if (width <= 0 || height <= 0)
        return r.Fail("has no pixels (" + Num(width) + " x " + Num(storedHeight) + ").");
    if (width > MaxBmpSide || height > MaxBmpSide)
        return r.Fail("is " + Num(width) + " x " + Num(height) + " pixels; the largest accepted is " +
                      Num(MaxBmpSide) + " x " + Num(MaxBmpSide) + ".");
    const bool rle = compression == 1 || compression == 2;
    if (compression > 2 || (compression == 1 && bits != 8) || (compression == 2 && bits != 4) || (rle && topDown))
        return r.Fail("uses compression " + Num(compression) + " with " + Num(bits) +
                      " bits per pixel, which is not supported.");

    const uint32_t used = core ? 0 : r.U32(46);
    const int64_t declared = used == 0 ? int64_t(1) << bits : int64_t(used);
    if (declared > 256)
        return r.Fail("is damaged: its colour table claims " + Num(declared) + " entries.");
    const size_t entrySize = core ? 3 : 4;
    const uint64_t tableStart = 14 + uint64_t(headerSize);
    const uint32_t pixelStart = r.U32(10);
    if (pixelStart < tableStart)
        return r.Fail("is damaged: its pixel data is said to start at byte " + Num(pixelStart) +
                      ", inside its headers.");
    // The table runs to the pixel data: writers leave out the entries no
    // pixel uses without saying so (the core header cannot say so at all).
    const int64_t colours = std::min<int64_t>(declared, int64_t((pixelStart - tableStart) / entrySize));
    if (colours == 0)
        return r.Fail("is damaged: its pixel data is said to start at byte " + Num(pixelStart) +
                      ", leaving no room for its colour table.");
    const uint64_t tableEnd = tableStart + uint64_t(colours) * entrySize;
    if (tableEnd > size)
        return r.Fail(Truncated("colour table", tableEnd, size));
    if (pixelStart > size)
        return r.Fail("is damaged: its pixel data is said to start at byte " + Num(pixelStart) +
                      ", past the end of the file.");
    Palette256 palette{};
    for (int i = 0; i < colours; ++i) {
        const uint8_t* e = r.data_ + tableStart + size_t(i) * entrySize;
        palette[size_t(i)] = {e[2], e[1], e[0], 0};
    }

    std::vector<Gap> gaps;
    if (rle) {
        const std::string error = WalkRle(r.data_, size, pixelStart, int(width), int(height), bits, gaps);
        if (!error.empty())
            return r.Fail(error);
    } else {
        const uint64_t rowBytes = (uint64_t(width) * uint64_t(bits) + 31) / 32 * 4;
        const uint64_t needed = uint64_t(pixelStart) + rowBytes * uint64_t(height);
        if (needed > size)
            return r.Fail(Truncated("pixel data", needed, size));
    }

    if (colours < declared) {
        // Qt reads the whole declared table and then the pixels from wherever
        // it stopped, so hand it one padded to full length with zero entries.
        const qsizetype pad = qsizetype(declared - colours) * qsizetype(entrySize);
        QByteArray padded(bytes.size() + pad, Qt::Uninitialized);
        std::copy_n(bytes.constData(), tableEnd, padded.data());
        std::fill_n(padded.data() + tableEnd, pad, char(0));
        std::copy(bytes.constData() + tableEnd, bytes.constData() + bytes.size(), padded.data() + tableEnd + pad);
        const uint32_t shifted = pixelStart + uint32_t(pad);
        for (int i = 0; i < 4; ++i)
            padded[10 + i] = char(shifted >> (8 * i));
        bytes = std::move(padded);
    }
    QImage image;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "bmp");
        // The checks above bound the size; Qt's own limit would refuse the
        // largest bitmaps we accept.
        reader.setAllocationLimit(0);
        if (!reader.read(&image))
            return r.Fail("cannot be read: " + reader.errorString().toStdString() + ".");
    }
    bytes = QByteArray();
    const bool mono = image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB;
    if (mono)
        image = image.convertToFormat(QImage::Format_Indexed8);
    if (image.format() != QImage::Format_Indexed8 || image.width() != width || image.height() != height)
        return r.Fail("cannot be read as a palettised bitmap.");

    // Qt keeps the file's indices and colour table, except that it may swap
    // the two colours of a 1-bit bitmap and invert its pixels; undo that.
    const QList<QRgb> table = image.colorTable();
    auto sameColours = [&](bool swapped) {
        if (table.size() < colours)
            return false;
        for (int i = 0; i < colours; ++i) {
            const PaletteEntry& e = palette[size_t(swapped ? i ^ 1 : i)];
            if (qRed(table[i]) != e.red || qGreen(table[i]) != e.green || qBlue(table[i]) != e.blue)
                return false;
        }
        return true;
    };
    const bool invert = !sameColours(false) && bits == 1 && colours == 2 && sameColours(true);
    if (!invert && !sameColours(false))
        return r.Fail("cannot be read: its colour table came out changed.");
    const int w = int(width);
    const int h = int(height);
    if (invert) {
        for (int y = 0; y < h; ++y) {
            uint8_t* row = image.scanLine(y);
            for (int x = 0; x < w; ++x)
                row[x] ^= 1;
        }
    }
    for (const Gap& g : gaps) {
        uint8_t* row = image.scanLine(g.row);
        std::fill(row + g.x0, row + g.x1, uint8_t(0));
    }
    if (colours < 256) {
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = image.constScanLine(y);
            for (int x = 0; x < w; ++x) {
                if (row[x] >= colours)
                    return r.Fail("has pixel value " + Num(row[x]) + " at (" + Num(x) + ", " + Num(y) +
                                  "), beyond its colour table of " + Num(colours) + " entries.");
            }
        }
    }

    Bitmap::FromIndexedImage(image, out);
    out.SetPalette(palette);
    return {true, {}};
}
