// Counting versions of malloc and its kin over glibc's own, for the memory
// tests: linked into their program alone, so the counting touches no other
// test.

#include "support/HeapCount.h"

#include <atomic>
#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
// Clang reports its sanitizers through __has_feature; the macros tested further down are the ones
// GCC defines.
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

// Counted in usable block sizes, not requested ones, so that a free can subtract just what the
// allocation added.
std::atomic<int64_t> gHeld{0};
std::atomic<int64_t> gPeak{0};

// Adds bytes, negative for a release, and raises the peak if needed. With 100 held, a peak of 120
// and 50 added, now is 150 and becomes the peak. When another thread changes gPeak first, the
// failed exchange reloads peak and the test is made again.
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
// glibc's own entry points; calling malloc from its replacement would recurse without end.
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
// Rounds the size up to whole pages of 4096 bytes: 5000 becomes 8192.
void* pvalloc(size_t size) { return Counted(__libc_memalign(4096, (size + 4095) / 4096 * 4096)); }
int posix_memalign(void** out, size_t alignment, size_t size)
{
    // Failure is told by the returned error number, and *out is then left alone.
    void* p = Counted(__libc_memalign(alignment, size));
    if (!p)
        return 12; // ENOMEM
    *out = p;
    return 0;
}
void free(void* p)
{
    // The size must be read before the block is released.
    if (p)
        Count(-int64_t(malloc_usable_size(p)));
    __libc_free(p);
}
void* realloc(void* p, size_t size)
{
    // Read first, because p may no longer be valid after the call.
    const int64_t before = p ? int64_t(malloc_usable_size(p)) : 0;
    void* q = __libc_realloc(p, size);
    // A failed call with a size above 0 keeps the old block, so nothing is counted; with size 0
    // glibc has freed it and returned null.
    if (q)
        Count(int64_t(malloc_usable_size(q)) - before);
    else if (size == 0)
        Count(-before);
    return q;
}
}
#endif

bool HeapCounted()
{
#ifdef KARO_COUNT_MALLOC
    return true;
#else
    return false;
#endif
}

int64_t HeapHeld()
{
#ifdef KARO_COUNT_MALLOC
    return gHeld.load();
#else
    return 0;
#endif
}

void ResetHeapPeak()
{
#ifdef KARO_COUNT_MALLOC
    gPeak = gHeld.load();
#endif
}

int64_t HeapPeak()
{
#ifdef KARO_COUNT_MALLOC
    return gPeak.load();
#else
    return 0;
#endif
}
