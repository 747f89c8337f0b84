#include "files/BmpReader.h"

#include <QtEndian>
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
    static const int fd = memfd_create("karo_fuzz_bmp", 0);
    if (fd < 0)
        std::abort();
    return fd;
}

// Where the sums go, so that the reads making them are not left out.
volatile unsigned gSink;

// Whether the header asks for a picture that would be read but is larger
// than 1024 x 1024 pixels. Such pictures take the same paths as small ones
// and cost a fuzzing run a hundred times as much, so they are left out; the
// refusals of larger ones are not.
bool LargeButAccepted(const uint8_t* data, size_t size)
{
    if (size < 26)
        return false;
    const uint32_t header = qFromLittleEndian<quint32>(data + 14);
    int64_t width = 0;
    int64_t height = 0;
    if (header == 12) {
        width = qFromLittleEndian<quint16>(data + 18);
        height = qFromLittleEndian<quint16>(data + 20);
    } else {
        width = qFromLittleEndian<qint32>(data + 18);
        height = qFromLittleEndian<qint32>(data + 22);
    }
    height = height < 0 ? -height : height;
    return width <= MaxBmpSide && height <= MaxBmpSide && width * height > (int64_t(1) << 20);
}

} // namespace

// Reads any bytes as a BMP. A bitmap read must be inside the bounds and
// carry no pixel beyond its colour table's 256 entries; a refusal must say
// why, name the file and leave the bitmap empty.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (LargeButAccepted(data, size))
        return 0;
    const int fd = InputFile();
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size))
        std::abort();
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    Bitmap out;
    const BmpReadResult result = ReadBmp(path, out);
    if (!result.ok) {
        if (result.message.rfind("The bitmap " + path + " ", 0) != 0 || !out.IsEmpty())
            std::abort();
        return 0;
    }
    if (!result.message.empty() || out.Width() < 1 || out.Height() < 1 || out.Width() > MaxBmpSide ||
        out.Height() > MaxBmpSide)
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
