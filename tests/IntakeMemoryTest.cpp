// The memory the BMP intake takes, measured by the counting heap of
// support/HeapCount.

#include "files/BmpReader.h"
#include "files/PngReader.h"

#include "support/BmpFixture.h"
#include "support/HeapCount.h"
#include "support/PngFixture.h"

#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <gtest/gtest.h>

namespace {

/// The most heap held at once while reading path, above what was held
/// before, and the bytes of the picture read.
struct Intake {
    bool ok = false;
    int64_t peak = 0;
    int64_t picture = 0;
};

Intake Measure(const std::string& path, PictureReadResult (*read)(const std::string&, Bitmap&) = ReadBmp)
{
    Intake intake;
    Bitmap out;
    const int64_t before = HeapHeld();
    ResetHeapPeak();
    intake.ok = read(path, out).ok;
    intake.peak = HeapPeak() - before;
    intake.picture = int64_t(out.ToImage().sizeInBytes());
    return intake;
}

class IntakeMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HeapCounted())
            GTEST_SKIP() << "needs glibc's malloc to count the heap";
        ASSERT_TRUE(dir.isValid());
    }

    std::string Write(const std::string& name, const BmpSpec& bmp) { return Write(name, MakeBmp(bmp)); }

    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        WriteFile(path, bytes);
        return path;
    }

    QTemporaryDir dir;
};

} // namespace

// Reading costs the picture and a small, fixed amount besides: never a
// second copy of the pixels, nor the file held beside the picture. Each
// row: a bitmap of about 16 MB of pixels, or the 64 MB a few bytes of RLE
// can claim.
TEST_F(IntakeMemory, PeakStaysWithinHalfAPictureAboveThePicture)
{
    struct Case {
        const char* name;
        BmpSpec bmp;
    };
    const std::vector<Case> cases = {
        {"8-bit", {.width = 4096, .height = 4096}},
        {"8-bit top-down", {.width = 4096, .height = 4096, .topDown = true}},
        {"4-bit", {.width = 4096, .height = 4096, .bitsPerPixel = 4, .paletteSize = 16}},
        {"1-bit", {.width = 4096, .height = 4096, .bitsPerPixel = 1, .paletteSize = 2}},
        {"RLE8 end of bitmap only", {.width = MaxBmpSide, .height = MaxBmpSide, .paletteSize = 2, .compression = 1,
                                     .pixelData = {0, 1}}},
    };
    for (const Case& c : cases) {
        const Intake intake = Measure(Write("big.bmp", c.bmp));
        ASSERT_TRUE(intake.ok) << c.name;
        EXPECT_GE(intake.picture, int64_t(c.bmp.width) * c.bmp.height) << c.name;
        EXPECT_LE(intake.peak, intake.picture * 3 / 2) << c.name << ": " << intake.peak << " bytes at most for a picture of "
                                                        << intake.picture;
    }
}

// A bitmap refused for its size is refused before anything is made for it.
TEST_F(IntakeMemory, OversizedBitmapIsRefusedBeforeItsPictureIsMade)
{
    const Intake intake = Measure(Write("bomb.bmp", {.width = 16384, .height = 16384, .paletteSize = 2,
                                                     .compression = 1, .pixelData = {0, 1}}));
    EXPECT_FALSE(intake.ok);
    EXPECT_LT(intake.peak, 1 << 20);
}

// A PNG costs the picture and libpng's rows and inflate state besides.
TEST_F(IntakeMemory, PngPeakStaysWithinHalfAPictureAboveThePicture)
{
    PngSpec png{.width = 4096, .height = 4096, .palette = std::vector<uint32_t>(256, 0x808080)};
    png.samples.resize(size_t(png.width) * size_t(png.height));
    for (size_t i = 0; i < png.samples.size(); ++i)
        png.samples[i] = uint16_t(i * 7 % 251);
    for (bool interlaced : {false, true}) {
        png.interlaced = interlaced;
        const Intake intake = Measure(Write("big.png", MakePng(png)), ReadPng);
        ASSERT_TRUE(intake.ok) << interlaced;
        EXPECT_GE(intake.picture, int64_t(png.width) * png.height);
        EXPECT_LE(intake.peak, intake.picture * 3 / 2) << intake.peak << " bytes at most for a picture of " << intake.picture;
    }
}

// A PNG whose header is past the bound is refused before its picture is
// made, and a chunk claiming more bytes than the file holds takes none.
TEST_F(IntakeMemory, OversizedPngIsRefusedBeforeItsPictureIsMade)
{
    const Intake bomb = Measure(Write("bomb.png", MakePng({.width = 16384, .height = 16384, .depth = 1,
                                                           .palette = {0, 0xFFFFFF}, .rawData = {0}})),
                                ReadPng);
    EXPECT_FALSE(bomb.ok);
    EXPECT_LT(bomb.peak, 1 << 20);
    const Intake text = Measure(std::string(KARO_TEST_DATA) + "/fuzz/png/bad-text-chunk-claims-1.5-GB.png", ReadPng);
    EXPECT_FALSE(text.ok);
    EXPECT_LT(text.peak, 1 << 20);
}
