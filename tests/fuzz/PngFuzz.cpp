#include "files/PngReader.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The reader takes a path: each input goes into one file in memory, named
// through /proc, rewritten for every run.
int InputFile()
{
    static const int fd = memfd_create("karo_fuzz_png", 0);
    if (fd < 0)
        std::abort();
    return fd;
}

volatile unsigned gSink;

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Whether the header asks for a picture within the bound but larger than
// 1024 x 1024 pixels: such pictures take the paths of small ones at a
// hundred times the cost, so they are left out; refusals of larger ones
// are not.
bool LargeButAccepted(const uint8_t* data, size_t size)
{
    if (size < 24)
        return false;
    const int64_t width = Be32(data + 16);
    const int64_t height = Be32(data + 20);
    return width <= MaxPictureSide && height <= MaxPictureSide && width * height > (int64_t(1) << 20);
}

} // namespace

// Reads any bytes as a PNG. A picture read must be inside the bounds and
// carry no pixel beyond its palette; a refusal must say why, name the file
// and leave the bitmap empty.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (LargeButAccepted(data, size))
        return 0;
    const int fd = InputFile();
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size))
        std::abort();
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    Bitmap out;
    const PictureReadResult result = ReadPng(path, out);
    if (!result.ok) {
        if (result.message.rfind("The picture " + path + " ", 0) != 0 || !out.IsEmpty())
            std::abort();
        return 0;
    }
    if (!result.message.empty() || out.Width() < 1 || out.Height() < 1 || out.Width() > MaxPictureSide ||
        out.Height() > MaxPictureSide)
        std::abort();
    // Every pixel is read, so that one left undefined shows under the
    // sanitizers' eyes as a value used.
    unsigned sum = 0;
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x)
            sum += out.ScanLine(y)[x];
    gSink = sum;
    return 0;
}
