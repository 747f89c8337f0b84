/*
 * Builds PNG and BMP files in memory, writes them to disk and reads them back through the picture
 * readers, comparing indices, palettes and refusal texts. One table holds pictures that must be
 * read and another those that must be refused with a given message. Random pictures are then
 * compared with what Qt's own reader makes of them. The last cases cover the choice of reader by
 * content and files that cannot be opened. A read fills the bitmap passed in and returns ok with a
 * message.
 */
#include "files/PictureReader.h"

#include "support/BmpFixture.h"
#include "support/PictureFileTest.h"
#include "support/PngFixture.h"

#include <QImage>
#include <gtest/gtest.h>
#include <random>
#include <zlib.h>

namespace {

using PngReaderTest = PictureFileTest;

// Sample values that stay below levels, so a palette of that many entries covers them. The i / 3
// term breaks up the plain cycle: with 4 levels the row begins 0, 3, 2, 2, 1.
std::vector<uint16_t> Ramp(int count, int levels)
{
    std::vector<uint16_t> v(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        v[size_t(i)] = uint16_t((i * 7 + i / 3) % levels);
    return v;
}

// Colours as 0xRRGGBB, beginning 0x102030, 0x112233, 0x122436. The channels of an entry differ at
// the start, so swapped channels show. High entries run past 24 bits and the mask cuts the carry
// off; the step is odd, so the entries still differ from one another.
std::vector<uint32_t> Colours(int count)
{
    std::vector<uint32_t> p(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        p[size_t(i)] = uint32_t(i * 0x010203 + 0x102030) & 0xFFFFFF;
    return p;
}

} // namespace

// Each row: a PNG that must be read, its indices exactly as stored and its
// palette entry by entry, the entries past the file's palette zero.
TEST_F(PngReaderTest, ReadsIndexedAndGrayscalePngsAsTheirIndices)
{
    struct Case {
        const char* name;
        PngSpec png;
    };
    std::vector<Case> cases;
    for (int depth : {1, 2, 4, 8}) {
        const int levels = 1 << depth;
        // An odd width, so that the last byte of each row is part full.
        cases.push_back({"indexed", {.width = 13, .height = 5, .depth = depth, .colourType = 3,
                                     .palette = Colours(levels), .samples = Ramp(13 * 5, levels)}});
        cases.push_back({"grayscale", {.width = 13, .height = 5, .depth = depth, .colourType = 0,
                                       .samples = Ramp(13 * 5, levels)}});
        // Adam7 interlacing works in blocks of 8 x 8. A picture of 19 x 11 ends inside a block
        // both ways, so the passes have uneven widths and heights.
        cases.push_back({"indexed, interlaced", {.width = 19, .height = 11, .depth = depth, .colourType = 3,
                                                 .interlaced = true, .palette = Colours(levels),
                                                 .samples = Ramp(19 * 11, levels)}});
    }
    // Short palettes: here entries 5 to 255 must come out zero, and in the 4-bit row below entries
    // 3 to 255. The samples stay below the palette's size, as an index past it is refused.
    cases.push_back({"8-bit, 5 of 256 entries", {.width = 8, .height = 2, .palette = Colours(5), .samples = Ramp(16, 5)}});
    cases.push_back({"4-bit, 3 of 16 entries", {.width = 8, .height = 2, .depth = 4, .palette = Colours(3),
                                                .samples = Ramp(16, 3)}});
    cases.push_back({"tRNS leaves indices and colours alone", {.width = 8, .height = 2, .palette = Colours(4),
                                                               .samples = Ramp(16, 4), .trns = {0, 128}}});
    // For grayscale, tRNS holds one two-byte sample value, here 3, to be shown transparent. It
    // must still read as index 3 with its usual grey, 3 * 255 / 15 = 51.
    cases.push_back({"grayscale with tRNS", {.width = 8, .height = 2, .depth = 4, .colourType = 0,
                                             .samples = Ramp(16, 16), .trns = {0, 3}}});
    cases.push_back({"a valid tEXt chunk", {.width = 8, .height = 2, .palette = Colours(4), .samples = Ramp(16, 4),
                                            .textChunk = true}});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.png.depth) + " bits");
        Bitmap out;
        const PictureReadResult r = ReadPng(Write("p.png", MakePng(c.png)), out);
        ASSERT_TRUE(r.ok) << r.message;
        ASSERT_EQ(out.Width(), c.png.width);
        ASSERT_EQ(out.Height(), c.png.height);
        std::vector<uint8_t> expected(c.png.samples.begin(), c.png.samples.end());
        EXPECT_EQ(Pixels(out), expected);
        const int levels = 1 << c.png.depth;
        for (int i = 0; i < 256; ++i) {
            PaletteEntry want{};
            if (c.png.colourType == 3 && i < int(c.png.palette.size())) {
                const uint32_t rgb = c.png.palette[size_t(i)];
                want = {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 0};
            } else if (c.png.colourType == 0 && i < levels) {
                // The divisors 1, 3, 15 and 255 all go into 255 evenly, so nothing is rounded: 2
                // bits give 0, 85, 170 and 255.
                const uint8_t g = uint8_t(i * 255 / (levels - 1));
                want = {g, g, g, 0};
            }
            const PaletteEntry got = out.Palette()[size_t(i)];
            EXPECT_TRUE(got.red == want.red && got.green == want.green && got.blue == want.blue && got.flags == 0)
                << "entry " << i;
        }
    }
}

// Each row: a PNG that must be refused, and a piece of its message. The
// bitmap handed in stays as it was.
TEST_F(PngReaderTest, RefusesWhatCannotBeCutWithAMessageNamingTheFile)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        std::string message;
    };
    const PngSpec good{.width = 8, .height = 8, .palette = Colours(4), .samples = Ramp(64, 4), .textChunk = true};
    const std::vector<uint8_t> base = MakePng(good);
    // The chunk's CRC field changed by one bit.
    auto badCrc = [&](const char* chunk) {
        // Works on a copy, so the cases do not disturb one another. A chunk is four bytes of
        // length, four of type, the data, then the CRC. IHDR has 13 bytes of data, so its CRC
        // begins at at + 21.
        std::vector<uint8_t> f = base;
        const size_t at = FindPngChunk(f, chunk);
        const uint32_t length = uint32_t(f[at]) << 24 | uint32_t(f[at + 1]) << 16 | uint32_t(f[at + 2]) << 8 | f[at + 3];
        f.at(at + 8 + length) ^= 0x01;
        return f;
    };
    // The IDAT's compressed data damaged and its CRC made right again, so
    // that zlib sees the damage.
    std::vector<uint8_t> badZlib = base;
    {
        const size_t at = FindPngChunk(badZlib, "IDAT");
        // The two low bytes of the length are enough for a picture of 64 samples.
        const uint32_t length = uint32_t(badZlib[at + 3]) | uint32_t(badZlib[at + 2]) << 8;
        // 0x78 0x9C is a valid zlib header, so the failure comes from the data after it. A first
        // byte of 0xFF sets both bits of the block type, the value deflate reserves, and zlib
        // calls that an invalid block type.
        badZlib[at + 8] = 0x78;
        badZlib[at + 9] = 0x9C;
        for (size_t i = at + 10; i < at + 8 + length; ++i)
            badZlib[i] = 0xFF;
        // A chunk's CRC covers its type and data but not its length: it starts at at + 4 and runs
        // over length + 4 bytes. It is stored with the high byte first.
        const uint32_t crc = uint32_t(crc32(0, badZlib.data() + at + 4, uInt(length + 4)));
        for (int k = 0; k < 4; ++k)
            badZlib[at + 8 + length + size_t(k)] = uint8_t(crc >> (24 - 8 * k));
    }
    std::vector<uint8_t> truncated = base;
    // Eight of the 20 bytes kept are the chunk's length and type, so the file ends within the data
    // and has no IEND.
    truncated.resize(FindPngChunk(base, "IDAT") + 20);
    // The sizes of 8193 lie one past the limit, once in each direction. In the row with an index
    // past the palette, sample 5 of a picture 4 wide falls at (1, 1), and its value 3 is one more
    // than three entries allow.
    const std::vector<Case> cases = {
        {"truecolour", MakePng({.colourType = 2}), "truecolour picture; only indexed-colour (palette) or grayscale PNGs can be cut into tiles: save it as indexed colour"},
        {"truecolour with alpha", MakePng({.colourType = 6}), "save it as indexed colour"},
        {"grayscale with alpha", MakePng({.colourType = 4}), "grayscale picture with an alpha channel"},
        {"16-bit grayscale", MakePng({.depth = 16, .colourType = 0}), "has 16-bit samples; save it as indexed colour"},
        {"8193 wide", MakePng({.width = 8193, .height = 1, .palette = Colours(2)}),
         "is 8193 x 1 pixels; the largest accepted is 8192 x 8192."},
        {"8193 high", MakePng({.width = 1, .height = 8193, .palette = Colours(2)}), "is 1 x 8193 pixels"},
        {"index past the palette", MakePng({.width = 4, .height = 2, .palette = Colours(3), .samples = {0, 1, 2, 0, 0, 3}}),
         "has pixel value 3 at (1, 1), beyond its palette of 3 entries."},
        {"no palette", MakePng({.colourType = 3}), "is damaged: IDAT: Missing PLTE before IDAT."},
        {"bad CRC of IDAT", badCrc("IDAT"), "is damaged: IDAT: CRC error."},
        {"bad CRC of IHDR", badCrc("IHDR"), "is damaged: IHDR: CRC error."},
        {"bad CRC of an ancillary chunk", badCrc("tEXt"), "is damaged: tEXt: CRC error."},
        {"damaged zlib data", badZlib, "is damaged: IDAT: invalid block type."},
        {"truncated in IDAT", truncated, "is truncated: the file ends before its last chunk."},
        {"not a PNG", MakeBmp({}), "is not a PNG file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("bad.png", c.file);
        // A size of its own to start from, so that a refused read which had already resized the
        // bitmap would show.
        Bitmap out(3, 2);
        const PictureReadResult r = ReadPng(path, out);
        EXPECT_FALSE(r.ok);
        // Searching backwards from position 0 can match only at the start, so the message must
        // begin with the path.
        EXPECT_EQ(r.message.rfind("The picture " + path + " ", 0), 0u) << r.message;
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
        EXPECT_EQ(out.Width(), 3);
    }
}

// Random indexed and grayscale PNGs, read by Qt's PNG reader as well: every
// pixel has the same colour both ways.
TEST_F(PngReaderTest, AgreesWithQtsReaderOnRandomPictures)
{
    // A fixed seed gives the same sixty pictures on each run, so a round named in a failure can be
    // repeated.
    std::mt19937 random(2026);
    for (int round = 0; round < 60; ++round) {
        const int depth = 1 << (random() % 4);
        const int colourType = random() % 3 == 0 ? 0 : 3;
        const int levels = 1 << depth;
        // An indexed picture gets from one colour up to all its depth allows, so short palettes
        // occur too. The samples are drawn below this number, or the reader would refuse the
        // picture.
        const int colours = colourType == 3 ? 1 + int(random() % uint32_t(levels)) : levels;
        // Sizes go down to a single pixel, where several interlace passes are empty.
        PngSpec png{.width = 1 + int(random() % 40), .height = 1 + int(random() % 30), .depth = depth,
                    .colourType = colourType, .interlaced = random() % 2 == 0};
        for (int i = 0; colourType == 3 && i < colours; ++i)
            png.palette.push_back(random() & 0xFFFFFF);
        for (int i = 0; i < png.width * png.height; ++i)
            png.samples.push_back(uint16_t(random() % uint32_t(colours)));
        const std::string path = Write("r.png", MakePng(png));
        SCOPED_TRACE("round " + std::to_string(round));
        Bitmap ours;
        const PictureReadResult r = ReadPng(path, ours);
        ASSERT_TRUE(r.ok) << r.message;
        const QImage theirs(QString::fromStdString(path));
        ASSERT_FALSE(theirs.isNull());
        // Must hold before the loops below, which take their bounds from our bitmap and use them
        // on Qt's image.
        ASSERT_EQ(theirs.size(), QSize(ours.Width(), ours.Height()));
        for (int y = 0; y < ours.Height(); ++y) {
            for (int x = 0; x < ours.Width(); ++x) {
                const PaletteEntry e = ours.Palette()[ours.ScanLine(y)[x]];
                // Qt's pixels carry alpha in the top byte, so both sides are cut to the 24 colour
                // bits.
                ASSERT_EQ(theirs.pixel(x, y) & 0xFFFFFF, qRgb(e.red, e.green, e.blue) & 0xFFFFFF)
                    << "(" << x << ", " << y << ")";
            }
        }
    }
}

// The picture's kind is told by its first bytes, not by its name.
TEST_F(PngReaderTest, ReadPictureTellsBmpFromPngByContent)
{
    Bitmap out;
    // Each file bears the other format's extension. The widths 4 and 5 differ, so the second check
    // cannot pass on what the first read left in the shared bitmap.
    const std::string bmpNamedPng = Write("bmp.png", MakeBmp({.width = 4, .height = 2}));
    EXPECT_TRUE(ReadPicture(bmpNamedPng, out).ok);
    EXPECT_EQ(out.Width(), 4);
    const std::string pngNamedBmp = Write("png.bmp", MakePng({.width = 5, .height = 3, .palette = Colours(2)}));
    EXPECT_TRUE(ReadPicture(pngNamedBmp, out).ok);
    EXPECT_EQ(out.Width(), 5);
    // Each reader's own refusal comes through whole.
    const PictureReadResult bmp = ReadPicture(Write("t.bmp", MakeBmp({.bitsPerPixel = 24})), out);
    EXPECT_NE(bmp.message.find("24 bits per pixel"), std::string::npos) << bmp.message;
    const PictureReadResult png = ReadPicture(Write("t.png", MakePng({.colourType = 2})), out);
    EXPECT_NE(png.message.find("save it as indexed colour"), std::string::npos) << png.message;
    const std::string text = Write("notes.png", {'h', 'e', 'l', 'l', 'o'});
    EXPECT_EQ(ReadPicture(text, out).message, "The picture " + text + " is neither a BMP nor a PNG file.");
    // A file that cannot be opened must give the reason for that, not the message about being
    // neither format.
    const std::string missing = dir.filePath("missing.png").toStdString();
    EXPECT_EQ(ReadPicture(missing, out).message.rfind("The picture " + missing + " cannot be opened: ", 0), 0u);
}

// Each reader names why a picture cannot be opened in the system's words;
// a directory opens but is no file, and says so.
TEST_F(PngReaderTest, APictureThatCannotBeOpenedSaysWhyInEachReader)
{
    Bitmap out;
    const std::string folder = dir.path().toStdString();
    const std::string missing = dir.filePath("missing.png").toStdString();
    // The empty path is put into the message as it is, which leaves two spaces in a row after "The
    // picture".
    const std::pair<std::string, std::string> cases[] = {
        {missing, "No such file or directory"},
        {folder, "file to open is a directory"},
        {"", "No file name specified"},
    };
    for (const auto& [path, why] : cases) {
        EXPECT_EQ(ReadPicture(path, out).message, "The picture " + path + " cannot be opened: " + why + ".");
        EXPECT_EQ(ReadPng(path, out).message, "The picture " + path + " cannot be opened: " + why + ".");
        // The BMP reader says "bitmap" where the other two say "picture"; the reason after it is
        // the same.
        EXPECT_EQ(ReadBmp(path, out).message, "The bitmap " + path + " cannot be opened: " + why + ".");
    }
    // An empty file opens without error, so it is refused for its content, in the same words as a
    // text file.
    const std::string empty = Write("empty.png", {});
    EXPECT_EQ(ReadPicture(empty, out).message, "The picture " + empty + " is neither a BMP nor a PNG file.");
}
