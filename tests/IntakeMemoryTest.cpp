// The memory the BMP intake takes, measured: this program replaces malloc
// and its kin with counting versions over glibc's own, so it runs alone and
// only where those exist (glibc, no sanitizer that brings its own malloc).

#include "files/BmpReader.h"

#include "support/BmpFixture.h"

#include <QImage>
#include <QTemporaryDir>
#include <atomic>
#include <cstdint>
#include <gtest/gtest.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define KARO_OWN_MALLOC 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KARO_OWN_MALLOC 1
#endif

#if defined(__GLIBC__) && !defined(KARO_OWN_MALLOC)
#define KARO_COUNT_MALLOC 1
#include <malloc.h>

namespace {

std::atomic<int64_t> gHeld{0};
std::atomic<int64_t> gPeak{0};

void Count(int64_t bytes)
{
    const int64_t now = gHeld.fetch_add(bytes) + bytes;
    int64_t peak = gPeak.load();
    while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
    }
}

void* Counted(void* p)
{
    if (p)
        Count(int64_t(malloc_usable_size(p)));
    return p;
}

} // namespace

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);

void* malloc(size_t size) { return Counted(__libc_malloc(size)); }
void* calloc(size_t count, size_t size) { return Counted(__libc_calloc(count, size)); }
void* memalign(size_t alignment, size_t size) { return Counted(__libc_memalign(alignment, size)); }
void* aligned_alloc(size_t alignment, size_t size) { return Counted(__libc_memalign(alignment, size)); }
void* valloc(size_t size) { return Counted(__libc_memalign(4096, size)); }
void* pvalloc(size_t size) { return Counted(__libc_memalign(4096, (size + 4095) / 4096 * 4096)); }
int posix_memalign(void** out, size_t alignment, size_t size)
{
    void* p = Counted(__libc_memalign(alignment, size));
    if (!p)
        return 12; // ENOMEM
    *out = p;
    return 0;
}
void free(void* p)
{
    if (p)
        Count(-int64_t(malloc_usable_size(p)));
    __libc_free(p);
}
void* realloc(void* p, size_t size)
{
    const int64_t before = p ? int64_t(malloc_usable_size(p)) : 0;
    void* q = __libc_realloc(p, size);
    if (q)
        Count(int64_t(malloc_usable_size(q)) - before);
    else if (size == 0)
        Count(-before);
    return q;
}
}
#endif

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
#ifdef KARO_COUNT_MALLOC
    Bitmap out;
    const int64_t before = gHeld.load();
    gPeak = before;
    intake.ok = ReadBmp(path, out).ok;
    intake.peak = gPeak.load() - before;
    intake.picture = int64_t(out.ToImage().sizeInBytes());
#else
    (void)path;
#endif
    return intake;
}

class IntakeMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifndef KARO_COUNT_MALLOC
        GTEST_SKIP() << "needs glibc's malloc to count the heap";
#endif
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
