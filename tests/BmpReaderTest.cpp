/*
 * Bitmaps described as a BmpSpec are turned into file bytes by MakeBmp, sometimes patched or cut
 * short, saved through Write, and read back with ReadBmp. An accepted file is judged by its size,
 * its palette indices with the top row first, and in places its palette; a refused one by its
 * message. Tables of rows cover the known good and bad layouts. The last test generates files from
 * a fixed seed, using EncodeRle for the compressed ones, and compares the result with Qt's reader
 * and with the indices the file was made from.
 */
#include "files/BmpReader.h"

#include "support/BmpFixture.h"
#include "support/PictureFileTest.h"

#include <QImage>
#include <array>
#include <gtest/gtest.h>
#include <random>

namespace {

using BmpReaderTest = PictureFileTest;

// Overwrites four bytes in place, lowest byte first, the byte order of BMP header fields: 20000
// (0x4E20) becomes 20 4E 00 00. The vector is not grown; at() throws when the field would reach
// past its end.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.at(at + size_t(i)) = uint8_t(v >> (8 * i));
}

} // namespace

// Each row: a bitmap that must be read, and the indices it must give.
TEST_F(BmpReaderTest, ReadsPalettisedBitmapsAsTheirIndices)
{
    // The expected indices run left to right from the top row, whatever order the file stores its
    // rows in.
    struct Case {
        const char* name;
        BmpSpec bmp;
        std::vector<uint8_t> expected;
    };
    // Twelve different values fill a 4 x 3 picture, so a flipped row order or a shifted column
    // cannot give the same list.
    const std::vector<uint8_t> ramp = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // Widths that are not a multiple of the storage unit matter here. Three 4-bit pixels 15, 0, 7
    // take the bytes F0 70 and are padded to four, and nine 1-bit pixels spill into a second byte,
    // so a reader that miscounts the row length goes wrong. The two 1-bit rows with opposite
    // palettes show that a set bit gives index 1 whichever colour that entry has.
    std::vector<Case> cases = {
        {"8-bit bottom-up", {.width = 4, .height = 3, .pixels = ramp}, ramp},
        {"8-bit top-down", {.width = 4, .height = 3, .topDown = true, .pixels = ramp}, ramp},
        {"4-bit, odd width", {.width = 3, .height = 2, .bitsPerPixel = 4, .paletteSize = 16, .pixels = {15, 0, 7, 8, 1, 14}},
         {15, 0, 7, 8, 1, 14}},
        {"1-bit, black then white", {.width = 9, .height = 1, .bitsPerPixel = 1, .paletteSize = 2,
                                     .palette = {0x000000, 0xFFFFFF}, .pixels = {1, 0, 1, 1, 0, 0, 0, 1, 1}},
         {1, 0, 1, 1, 0, 0, 0, 1, 1}},
        {"1-bit, white then black", {.width = 4, .height = 1, .bitsPerPixel = 1, .paletteSize = 2,
                                     .palette = {0xFFFFFF, 0x000000}, .pixels = {1, 0, 0, 1}},
         {1, 0, 0, 1}},
        {"8-bit, short palette", {.width = 4, .height = 1, .paletteSize = 5, .pixels = {4, 3, 0, 1}}, {4, 3, 0, 1}},
        // Bottom row: a run of four 1s; top row: four absolute pixels; end.
        {"RLE8", {.width = 4, .height = 2, .compression = 1, .pixelData = {4, 1, 0, 0, 0, 4, 5, 6, 7, 8, 0, 1}},
         {5, 6, 7, 8, 1, 1, 1, 1}},
        // Bottom row: run of 4 alternating 1, 2; top row: 3 absolute pixels
        // (padded to a word) then one run pixel.
        {"RLE4", {.width = 4, .height = 2, .bitsPerPixel = 4, .paletteSize = 16, .compression = 2,
                  .pixelData = {4, 0x12, 0, 0, 0, 3, 0x34, 0x50, 1, 0x90, 0, 1}},
         {3, 4, 5, 9, 1, 2, 1, 2}},
        // Bottom row: 1 pixel, then a delta of (2, 1) and one pixel, then the
        // end of bitmap: the skipped and unreached pixels become 0.
        {"RLE8 with a delta and an early end", {.width = 4, .height = 3, .compression = 1,
                                                .pixelData = {1, 7, 0, 2, 2, 1, 1, 9, 0, 1}},
         {0, 0, 0, 0, 0, 0, 0, 9, 7, 0, 0, 0}},
        // The 52- and 56-byte headers are the 40-byte one and colour masks
        // that palettised bitmaps do not use; 108 and 124 add colour spaces.
        {"8-bit, 52-byte header", {.width = 4, .height = 3, .pixels = ramp, .infoHeaderSize = 52}, ramp},
        {"4-bit top-down, 56-byte header", {.width = 3, .height = 2, .bitsPerPixel = 4, .paletteSize = 16,
                                            .topDown = true, .pixels = {15, 0, 7, 8, 1, 14}, .infoHeaderSize = 56},
         {15, 0, 7, 8, 1, 14}},
        {"RLE8, 56-byte header", {.width = 4, .height = 2, .compression = 1,
                                  .pixelData = {4, 1, 0, 0, 0, 4, 5, 6, 7, 8, 0, 1}, .infoHeaderSize = 56},
         {5, 6, 7, 8, 1, 1, 1, 1}},
        {"1-bit, 52-byte header", {.width = 3, .height = 1, .bitsPerPixel = 1, .paletteSize = 2,
                                   .pixels = {1, 0, 1}, .infoHeaderSize = 52},
         {1, 0, 1}},
        {"8-bit, 108-byte header", {.width = 4, .height = 3, .pixels = ramp, .infoHeaderSize = 108}, ramp},
        {"8-bit, 124-byte header", {.width = 4, .height = 3, .pixels = ramp, .infoHeaderSize = 124}, ramp},
    };
    for (const Case& c : cases) {
        Bitmap out;
        const BmpReadResult result = ReadBmp(Write("ok.bmp", MakeBmp(c.bmp)), out);
        // A refused file leaves nothing to compare, so the assertion ends the test at that row;
        // the message names the row and the reader's reason.
        ASSERT_TRUE(result.ok) << c.name << ": " << result.message;
        EXPECT_EQ(out.Width(), c.bmp.width) << c.name;
        EXPECT_EQ(out.Height(), c.bmp.height) << c.name;
        EXPECT_EQ(Pixels(out), c.expected) << c.name;
    }
}

// A 4-bit bitmap could have 16 colours but this one declares three.
TEST_F(BmpReaderTest, ShortPaletteLeavesTheRestZero)
{
    Bitmap out;
    const BmpSpec bmp{.width = 2, .height = 1, .bitsPerPixel = 4, .paletteSize = 3,
                       .palette = {0x102030, 0x405060, 0x708090}, .pixels = {2, 1}};
    ASSERT_TRUE(ReadBmp(Write("p.bmp", MakeBmp(bmp)), out).ok);
    // The spec writes colours as 0xRRGGBB, so 0x102030 must come back as red 0x10, green 0x20,
    // blue 0x30.
    EXPECT_EQ(out.Palette()[0], (PaletteEntry{0x10, 0x20, 0x30, 0}));
    EXPECT_EQ(out.Palette()[2], (PaletteEntry{0x70, 0x80, 0x90, 0}));
    // The check runs to 255, past the 16 colours 4-bit pixels can reach, because the palette has
    // 256 entries at any depth.
    for (size_t i = 3; i < 256; ++i)
        EXPECT_EQ(out.Palette()[i], PaletteEntry{}) << i;
}

// A colour table may hold fewer entries than the bits per pixel allow
// without saying so: the core header has no count, and a count of 0 means
// "all". The pixel data's offset then ends the table. Each row: such a
// bitmap, and whether its pixels stay within the table.
TEST_F(BmpReaderTest, ColourTableEndsWhereThePixelDataStarts)
{
    // Builds the file and then clears the colour count, the four bytes at 46: 14 bytes of file
    // header plus 32 into the info header. A core header ends at byte 26 and has no count, so
    // writing there would damage the table or the pixels instead.
    auto countless = [](BmpSpec bmp) {
        std::vector<uint8_t> b = MakeBmp(bmp);
        if (!bmp.coreHeader)
            Put32(b, 46, 0);
        return b;
    };
    // Five colours fit neither 16 nor 256, so the table's length has to come from the offset. With
    // a 40-byte header the table starts at 54 and has 4 bytes an entry, so pixels at 74 mean (74 -
    // 54) / 4 = 5 entries; a core header has 3 bytes an entry from 26, so pixels at 41 give 5 as
    // well.
    const std::vector<uint32_t> colours = {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0};
    struct Case {
        const char* name;
        BmpSpec bmp;
        const char* refusal; ///< null: read
    };
    // Index 4 is the last one a table of five allows, and the rows that must be read use it; the
    // refused ones go past it with 5, the first value outside, and with 200.
    const std::vector<Case> cases = {
        {"40-byte header, 8-bit", {.width = 4, .height = 1, .paletteSize = 5, .palette = colours, .pixels = {4, 3, 0, 1}}, nullptr},
        {"40-byte header, 4-bit", {.width = 3, .height = 1, .bitsPerPixel = 4, .paletteSize = 5, .palette = colours,
                                   .pixels = {2, 4, 1}}, nullptr},
        {"core header, 8-bit", {.width = 4, .height = 1, .paletteSize = 5, .palette = colours, .pixels = {4, 3, 0, 1},
                                .coreHeader = true}, nullptr},
        {"core header, 4-bit", {.width = 3, .height = 2, .bitsPerPixel = 4, .paletteSize = 5, .palette = colours,
                                .pixels = {2, 4, 1, 0, 3, 3}, .coreHeader = true}, nullptr},
        {"40-byte header, pixel past the table", {.width = 4, .height = 1, .paletteSize = 5, .palette = colours,
                                                  .pixels = {4, 5, 0, 1}},
         "has pixel value 5 at (1, 0), beyond its colour table of 5 entries."},
        {"core header, pixel past the table", {.width = 4, .height = 1, .paletteSize = 5, .palette = colours,
                                               .pixels = {0, 1, 2, 200}, .coreHeader = true},
         "has pixel value 200 at (3, 0), beyond its colour table of 5 entries."},
    };
    for (const Case& c : cases) {
        const std::string path = Write("short.bmp", countless(c.bmp));
        Bitmap out;
        const BmpReadResult result = ReadBmp(path, out);
        // The whole message is compared here, path included, so a change of wording in the reader
        // has to be made in these rows too.
        if (c.refusal) {
            EXPECT_FALSE(result.ok) << c.name;
            EXPECT_EQ(result.message, "The bitmap " + path + " " + c.refusal) << c.name;
            continue;
        }
        ASSERT_TRUE(result.ok) << c.name << ": " << result.message;
        EXPECT_EQ(Pixels(out), c.bmp.pixels) << c.name;
        for (size_t i = 0; i < 256; ++i) {
            // Entries 0 to 4 hold the colours given; from 5 on the expected colour is 0, so the
            // reader must not take pixel bytes for further colours.
            const uint32_t rgb = i < colours.size() ? colours[i] : 0;
            EXPECT_EQ(out.Palette()[i], (PaletteEntry{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 0}))
                << c.name << ", entry " << i;
        }
    }
}

// Each row: a damaged or unsupported file and a piece of its own message.
TEST_F(BmpReaderTest, RefusesDamagedFilesEachWithItsOwnMessage)
{
    // This file has 54 bytes of headers, 256 x 4 = 1024 of colour table and 4 x 4 = 16 of pixels,
    // 1094 in all. The sizes in the truncation messages below follow from that: the table ends at
    // 1078, and cutting 6 bytes leaves 1088.
    const std::vector<uint8_t> good = MakeBmp({.width = 4, .height = 4});
    auto truncated = [](std::vector<uint8_t> b, size_t size) {
        b.resize(size);
        return b;
    };
    // Takes the bytes by value, as truncated does, so good stays intact for the rows that follow.
    auto patched = [](std::vector<uint8_t> b, size_t at, uint32_t v) {
        Put32(b, at, v);
        return b;
    };
    // Width is at byte 18 and height at 22. The file still has just 16 bytes of pixels, so the
    // size limit must be checked before the length of the data, or the message would be about
    // truncation.
    auto huge = patched(patched(good, 18, 20000), 22, 20000);
    std::vector<uint8_t> notBmp = good;
    notBmp[0] = 'P';
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // Several rows would fail in more than one way, so they also fix the order of the reader's
    // checks. The 56-byte header needs 14 + 56 = 70 bytes, and a run of 5 in a row of 4 pixels
    // must be refused, not wrapped or clipped. Pixel positions count from the top left: the 9 is
    // the eighth of 4 x 2 pixels, hence (3, 1).
    const std::vector<Case> cases = {
        {"truncated header", truncated(good, 30), "is truncated: its header needs 54 bytes, the file holds 30."},
        {"truncated colour table", truncated(good, 54 + 100), "is truncated: its colour table needs 1078 bytes"},
        {"truncated rows", truncated(good, good.size() - 6), "is truncated: its pixel data needs 1094 bytes, the file holds 1088."},
        {"not a bitmap", notBmp, "is not a BMP file."},
        {"24-bit", MakeBmp({.width = 2, .height = 2, .bitsPerPixel = 24, .paletteSize = 0, .pixelData = std::vector<uint8_t>(16, 1)}),
         "has 24 bits per pixel; only palettised bitmaps of 1, 4 or 8 bits per pixel can be cut into tiles."},
        {"0 x 0", MakeBmp({.width = 0, .height = 0}), "has no pixels (0 x 0)."},
        {"huge", huge, "is 20000 x 20000 pixels; the largest accepted is 8192 x 8192."},
        {"one pixel too wide", MakeBmp({.width = 8193, .height = 1}),
         "is 8193 x 1 pixels; the largest accepted is 8192 x 8192."},
        {"one pixel too tall", MakeBmp({.width = 1, .height = 8193}),
         "is 1 x 8193 pixels; the largest accepted is 8192 x 8192."},
        // A few bytes that would decode to 256 MB of zeros.
        {"RLE bomb", MakeBmp({.width = 16384, .height = 16384, .paletteSize = 2, .compression = 1, .pixelData = {0, 1}}),
         "is 16384 x 16384 pixels; the largest accepted is 8192 x 8192."},
        {"OS-2 2.x header", MakeBmp({.infoHeaderSize = 64}),
         "has an OS/2 2.x info header (64 bytes), which is not supported; save it as a Windows BMP."},
        {"unknown header", MakeBmp({.infoHeaderSize = 44}), "has an info header of 44 bytes, which is not supported."},
        {"truncated 56-byte header", truncated(MakeBmp({.infoHeaderSize = 56}), 60),
         "is truncated: its header needs 70 bytes, the file holds 60."},
        {"RLE top-down", MakeBmp({.width = 4, .height = 1, .topDown = true, .compression = 1, .pixelData = {4, 1, 0, 1}}),
         "uses compression 1 with 8 bits per pixel, which is not supported."},
        {"index past the palette", MakeBmp({.width = 4, .height = 2, .paletteSize = 4, .pixels = {0, 1, 2, 3, 0, 1, 2, 9}}),
         "has pixel value 9 at (3, 1), beyond its colour table of 4 entries."},
        {"RLE cut short", MakeBmp({.width = 4, .height = 2, .compression = 1, .pixelData = {4, 1, 0, 0}}),
         "is truncated: its compressed pixel data ends before the last row."},
        {"RLE run past the row", MakeBmp({.width = 4, .height = 1, .compression = 1, .pixelData = {5, 1, 0, 1}}),
         "is damaged: its compressed pixel data runs past the right edge of the image."},
        {"RLE4 in an 8-bit file", MakeBmp({.width = 4, .height = 1, .compression = 2, .pixelData = {4, 1, 0, 1}}),
         "uses compression 2 with 8 bits per pixel, which is not supported."},
        {"pixel offset past the end", patched(good, 10, 5000), "is damaged: its pixel data is said to start at byte 5000"},
    };
    for (const Case& c : cases) {
        // The row's name becomes part of the file name, so it must not contain a path separator.
        const std::string path = Write(std::string(c.name) + ".bmp", c.bytes);
        Bitmap out;
        const BmpReadResult result = ReadBmp(path, out);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_NE(result.message.find(path), std::string::npos) << c.name << ": " << result.message;
        EXPECT_NE(result.message.find(c.message), std::string::npos) << c.name << ": " << result.message;
        // A refusal must leave the caller's bitmap empty, with no half-decoded rows in it.
        EXPECT_TRUE(out.IsEmpty()) << c.name;
    }
    // A file that was not written at all is the one case that cannot be a row of bytes above.
    Bitmap out;
    EXPECT_NE(ReadBmp(dir.filePath("missing.bmp").toStdString(), out).message.find("cannot be opened"), std::string::npos);
}

// The largest pictures accepted, each way and both ways at once; the last a
// few bytes of RLE that decode to 64 MB of zeros.
TEST_F(BmpReaderTest, ReadsPicturesUpToTheLargestSide)
{
    struct Case {
        const char* name;
        BmpSpec bmp;
    };
    // In the RLE row the stream sets one pixel to 1, at the bottom left where decoding starts, and
    // then ends the bitmap; everything else must be filled with 0.
    const std::vector<Case> cases = {
        {"widest", {.width = MaxBmpSide, .height = 1, .pixels = std::vector<uint8_t>(MaxBmpSide, 3)}},
        {"tallest", {.width = 1, .height = MaxBmpSide, .pixels = std::vector<uint8_t>(MaxBmpSide, 3)}},
        {"largest, RLE", {.width = MaxBmpSide, .height = MaxBmpSide, .paletteSize = 2, .compression = 1,
                          .pixelData = {1, 1, 0, 1}}},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = MakeBmp(c.bmp);
        Bitmap out;
        const BmpReadResult result = ReadBmp(Write("large.bmp", bytes), out);
        ASSERT_TRUE(result.ok) << c.name << ": " << result.message;
        EXPECT_EQ(out.Width(), c.bmp.width) << c.name;
        EXPECT_EQ(out.Height(), c.bmp.height) << c.name;
        const uint8_t last = c.bmp.compression ? 0 : 3;
        // Two opposite corners are checked: the bottom left, where a bottom-up file starts, and
        // the top right, where it ends. For RLE these are the pixel that was written, 1, and one
        // the stream never reached, 0.
        EXPECT_EQ(out.ScanLine(out.Height() - 1)[0], c.bmp.compression ? 1 : 3) << c.name;
        EXPECT_EQ(out.ScanLine(0)[out.Width() - 1], last) << c.name;
    }
}

namespace {

/// An RLE stream of pixels (width x height, top row first), bottom row
/// first, mixing runs and absolute runs as random picks them; each row ends
/// with an end of line and the stream with an end of bitmap.
std::vector<uint8_t> EncodeRle(const std::vector<uint8_t>& pixels, int width, int height, int bits, std::mt19937& random)
{
    std::vector<uint8_t> out;
    // The rows of pixels go from the top down while RLE data starts at the bottom, so the last row
    // is encoded first.
    for (int y = height - 1; y >= 0; --y) {
        const uint8_t* row = &pixels[size_t(y) * size_t(width)];
        int x = 0;
        while (x < width) {
            const int left = width - x;
            // An absolute run needs at least three pixels, because after a zero byte the values 0,
            // 1 and 2 mean end of line, end of bitmap and delta.
            if (left >= 3 && random() % 2) {
                // Gives 3 up to the smaller of left and 40. With left = 3 the remainder is taken
                // by 1, so n is 3 and the run cannot pass the end of the row.
                const int n = 3 + int(random() % unsigned(std::min(left, 40) - 2));
                out.push_back(0);
                out.push_back(uint8_t(n));
                const size_t start = out.size();
                // Two 4-bit pixels share a byte, the first in the high half: 3, 4, 5 become 34 50,
                // with the low half of the last byte left 0.
                for (int i = 0; i < n; ++i) {
                    if (bits == 8)
                        out.push_back(row[x + i]);
                    else if (i % 2 == 0)
                        out.push_back(uint8_t(row[x + i] << 4));
                    else
                        out.back() |= row[x + i];
                }
                // Absolute data must fill whole 16-bit words. Five 4-bit pixels take 3 bytes and
                // get one zero; without it a decoder would read the next count from the wrong
                // byte.
                if ((out.size() - start) % 2)
                    out.push_back(0);
                x += n;
            } else if (bits == 8) {
                // The count is a single byte, so a run stops at 255 even if more equal pixels
                // follow.
                int n = 1;
                while (n < left && n < 255 && row[x + n] == row[x])
                    ++n;
                out.push_back(uint8_t(n));
                out.push_back(row[x]);
                x += n;
            } else {
                // A run of RLE4 alternates its two nibbles.
                int n = 1;
                // Each pixel is compared with the first or second of the run by its parity, so 1,
                // 2, 1, 2, 5 gives a run of 4 with the byte 12. At n = 1 the second pixel is
                // compared with itself, so a run has two pixels or more unless one is left.
                while (n < left && n < 255 && row[x + n] == row[x + n % 2])
                    ++n;
                out.push_back(uint8_t(n));
                // With one pixel left there is no row[x + 1] in this row, so the unused low half
                // is 0.
                out.push_back(uint8_t(row[x] << 4 | (n > 1 ? row[x + 1] : 0)));
                x += n;
            }
        }
        // The bottom-up order depends on this marker, which moves the decoder to the start of the
        // next row up. The top row gets one as well, before the end of bitmap.
        out.push_back(0);
        out.push_back(0);
    }
    out.push_back(0);
    out.push_back(1);
    return out;
}

} // namespace

// Qt's own reader is right about complete, valid files with the headers it
// knows: on random ones of every kind we read, each pixel must show the
// colour Qt shows. A 52- or 56-byte header must give what the same file
// gives under a 40-byte one.
TEST_F(BmpReaderTest, AgreesWithQtOnRandomValidBitmaps)
{
    // The fixed seed gives the same 400 files on each run, so the file number in a failure message
    // is enough to find the case again.
    std::mt19937 random(1234);
    for (int n = 0; n < 400; ++n) {
        const int kinds[][2] = {{8, 0}, {4, 0}, {1, 0}, {8, 1}, {4, 2}}; // bits, compression
        // The kinds take turns, 80 files each.
        const auto& kind = kinds[n % 5];
        BmpSpec bmp;
        bmp.bitsPerPixel = kind[0];
        bmp.compression = kind[1];
        // Widths of 1 to 37 cover the different row paddings, and above 32 even a 1-bit row needs
        // more than four bytes.
        bmp.width = 1 + int(random() % 37);
        bmp.height = 1 + int(random() % 19);
        // RLE bitmaps stay bottom-up, since the reader refuses a compressed top-down file.
        bmp.topDown = bmp.compression == 0 && random() % 2;
        // A full table for the depth keeps each random pixel value inside it, so no file is
        // refused for its indices.
        bmp.paletteSize = 1 << bmp.bitsPerPixel;
        for (int i = 0; i < bmp.paletteSize; ++i)
            bmp.palette.push_back(uint32_t(random()) & 0xFFFFFF);
        // Runs of equal pixels, so that RLE runs come up.
        for (int i = 0; i < bmp.width * bmp.height; ++i)
            bmp.pixels.push_back(i > 0 && random() % 3 == 0 ? bmp.pixels.back()
                                                            : uint8_t(random() % unsigned(bmp.paletteSize)));
        // The encoded stream goes into the file while pixels keeps the plain indices, which are
        // the expected answer further down.
        if (bmp.compression)
            bmp.pixelData = EncodeRle(bmp.pixels, bmp.width, bmp.height, bmp.bitsPerPixel, random);
        bmp.infoHeaderSize = std::array{40, 108, 124}[random() % 3];
        const std::string what = "file " + std::to_string(n) + ": " + std::to_string(bmp.bitsPerPixel) + " bits, " +
                                 (bmp.compression ? "RLE, " : "") + std::to_string(bmp.width) + " x " +
                                 std::to_string(bmp.height) + ", header " + std::to_string(bmp.infoHeaderSize);
        const std::vector<uint8_t> bytes = MakeBmp(bmp);
        QImage qt;
        ASSERT_TRUE(qt.loadFromData(bytes.data(), int(bytes.size()), "BMP")) << what;
        qt = qt.convertToFormat(QImage::Format_RGB32);
        Bitmap ours;
        const BmpReadResult result = ReadBmp(Write("random.bmp", bytes), ours);
        ASSERT_TRUE(result.ok) << what << ": " << result.message;
        ASSERT_EQ(ours.Width(), qt.width()) << what;
        ASSERT_EQ(ours.Height(), qt.height()) << what;
        // Differences are counted and reported once per file instead of once per pixel.
        int wrong = 0;
        for (int y = 0; y < qt.height(); ++y) {
            for (int x = 0; x < qt.width(); ++x) {
                const PaletteEntry& e = ours.Palette()[ours.ScanLine(y)[x]];
                // qRgb sets the alpha byte to 255, so Qt's pixel gets it too before the two are
                // compared.
                wrong += qRgb(e.red, e.green, e.blue) != (qt.pixel(x, y) | 0xFF000000u);
            }
        }
        EXPECT_EQ(wrong, 0) << what;
        // Colours alone could hide a wrong index when two palette entries happen to be equal, so
        // the indices are compared as well.
        EXPECT_EQ(Pixels(ours), bmp.pixels) << what;

        // Qt is not asked about these headers: the same spec is written again with the header size
        // changed, and the result must match the file already checked against Qt.
        for (const int size : {52, 56}) {
            bmp.infoHeaderSize = size;
            Bitmap twin;
            ASSERT_TRUE(ReadBmp(Write("twin.bmp", MakeBmp(bmp)), twin).ok) << what << ", as " << size;
            EXPECT_EQ(Pixels(twin), Pixels(ours)) << what << ", as " << size;
            EXPECT_EQ(twin.Palette(), ours.Palette()) << what << ", as " << size;
        }
    }
}
