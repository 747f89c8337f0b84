/*
 * Keeps equally sized 8-bit images back to back in one byte array under a single palette, so image
 * i begins at i times ImageBytes(). Images enter through Add, AddPixels or AppendImages and leave
 * through Delete, Retain or Clear. Each of these changes takes a new generation number, as a new
 * palette does, so a cached drawing can be told from the current content.
 */
#include "platform/ImageList.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {
// One counter for every list: a drawing cache keyed on a list's address and
// generation cannot mistake a new list at a reused address for the old one.
uint64_t NextGeneration()
{
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}
} // namespace

ImageList::ImageList(int width, int height) : width_(std::max(0, width)), height_(std::max(0, height)) {}

void ImageList::Add(const Bitmap& bitmap)
{
    const size_t base = pixels_.size();
    pixels_.resize(base + ImageBytes(), 0);
    // A smaller bitmap leaves index 0 at the right and bottom; a larger one is cropped.
    const int w = std::min(width_, bitmap.Width());
    const int h = std::min(height_, bitmap.Height());
    for (int y = 0; y < h; ++y)
        std::memcpy(&pixels_[base + size_t(y) * size_t(width_)], bitmap.ScanLine(y), size_t(w));
    ++count_;
    // The newest bitmap's palette applies to the images already held too. This call also renews
    // the generation.
    SetPalette(bitmap.Palette());
}

void ImageList::AddPixels(const uint8_t* pixels)
{
    // Growing may move the storage, so pixels must not point into this list.
    pixels_.insert(pixels_.end(), pixels, pixels + ImageBytes());
    ++count_;
    generation_ = NextGeneration();
}

uint8_t* ImageList::AppendImages(int count)
{
    const size_t base = pixels_.size();
    pixels_.resize(base + size_t(std::max(0, count)) * ImageBytes());
    count_ += std::max(0, count);
    generation_ = NextGeneration();
    // The caller fills the new images through this pointer, which the next change to the list may
    // invalidate.
    return pixels_.data() + base;
}

bool ImageList::GetBitmap(int index, Bitmap& bitmap) const
{
    const uint8_t* src = Pixels(index);
    if (!src)
        return false;
    // Skips the resize when the size fits, since every row is overwritten below.
    if (bitmap.Width() != width_ || bitmap.Height() != height_)
        bitmap.SetSize(width_, height_);
    bitmap.SetPalette(palette_);
    for (int y = 0; y < height_; ++y)
        std::memcpy(bitmap.ScanLine(y), src + size_t(y) * size_t(width_), size_t(width_));
    return true;
}

const uint8_t* ImageList::Pixels(int index) const
{
    if (index < 0 || index >= count_ || ImageBytes() == 0)
        return nullptr;
    return pixels_.data() + size_t(index) * ImageBytes();
}

void ImageList::Delete(int index)
{
    if (index < 0 || index >= count_)
        return;
    const auto first = pixels_.begin() + ptrdiff_t(size_t(index) * ImageBytes());
    pixels_.erase(first, first + ptrdiff_t(ImageBytes()));
    --count_;
    generation_ = NextGeneration();
}

void ImageList::Retain(const std::vector<bool>& keep)
{
    const size_t bytes = ImageBytes();
    int kept = 0;
    for (int i = 0; i < count_; ++i) {
        if (size_t(i) < keep.size() && keep[size_t(i)]) {
            // Survivors move down in order: keeping 0 and 2 of three images copies image 2 into
            // slot 1. As kept never passes i, no unread image is overwritten.
            if (kept != i)
                std::memmove(&pixels_[size_t(kept) * bytes], &pixels_[size_t(i) * bytes], bytes);
            ++kept;
        }
    }
    count_ = kept;
    pixels_.resize(size_t(kept) * bytes);
    generation_ = NextGeneration();
}

void ImageList::Clear()
{
    pixels_.clear();
    count_ = 0;
    generation_ = NextGeneration();
}

void ImageList::Reserve(int count) { pixels_.reserve(size_t(std::max(0, count)) * ImageBytes()); }

void ImageList::SetPalette(const Palette256& palette)
{
    palette_ = palette;
    generation_ = NextGeneration();
}
