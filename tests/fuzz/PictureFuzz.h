#pragma once

#include "platform/Bitmap.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

// What the picture readers' fuzz targets share. The readers take a path:
// each input goes into one file in memory, named through /proc, rewritten
// for every run. A picture read must be inside maxSide and have every pixel
// defined; a refusal must begin with refusal and the path and leave the
// bitmap empty.

/// Where the sums go, so that the reads making them are not left out.
inline volatile unsigned gFuzzSink;

template <typename Read>
int FuzzPictureRead(const uint8_t* data, size_t size, const char* memoryName, const std::string& refusal,
                    int maxSide, Read read)
{
    static const int fd = memfd_create(memoryName, 0);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size))
        std::abort();
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    Bitmap out;
    const auto result = read(path, out);
    if (!result.ok) {
        if (result.message.rfind(refusal + " " + path + " ", 0) != 0 || !out.IsEmpty())
            std::abort();
        return 0;
    }
    if (!result.message.empty() || out.Width() < 1 || out.Height() < 1 || out.Width() > maxSide ||
        out.Height() > maxSide)
        std::abort();
    // Every pixel is read, so that one left undefined shows under the
    // sanitizers' eyes as a value used.
    unsigned sum = 0;
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x)
            sum += out.ScanLine(y)[x];
    gFuzzSink = sum;
    return 0;
}
