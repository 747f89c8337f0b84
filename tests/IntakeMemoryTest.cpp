// The memory the BMP intake takes, measured by the counting heap of
// support/HeapCount.

#include "files/BmpReader.h"

#include "support/BmpFixture.h"
#include "support/HeapCount.h"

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

Intake Measure(const std::string& path)
{
    Intake intake;
    Bitmap out;
    const int64_t before = HeapHeld();
    ResetHeapPeak();
    intake.ok = ReadBmp(path, out).ok;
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

    std::string Write(const std::string& name, const BmpSpec& bmp)
    {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        WriteFile(path, MakeBmp(bmp));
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
