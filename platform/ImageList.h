#pragma once

#include "platform/Bitmap.h"
#include "platform/PaletteEntry.h"

#include <cstdint>
#include <vector>

class Canvas;
class QImage;

/// A list of equally sized 8-bit images sharing one palette, held as one
/// contiguous block of palette indices (image i at byte i x width x height).
/// Asking for an image the list does not have draws nothing and never fails.
class ImageList {
public:
    ImageList() = default;
    ImageList(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Count() const { return count_; }
    size_t ImageBytes() const { return size_t(width_) * size_t(height_); }

    /// Appends the bitmap as the next image and takes its palette as the
    /// list's colours. A bitmap of another size is cut or padded with 0.
    void Add(const Bitmap& bitmap);
    /// Appends an image from width x height indices, top row first.
    void AddPixels(const uint8_t* pixels);
    /// Appends count images in one piece and returns the pixels of the
    /// first, which the caller must fill: they are left as they come. The
    /// pointer is valid until the list changes.
    uint8_t* AppendImages(int count);
    /// Copies image index into bitmap (resized to the image size, palette
    /// set to the list's); false when there is no such image.
    bool GetBitmap(int index, Bitmap& bitmap) const;
    /// The indices of image index, top row first, or nullptr.
    const uint8_t* Pixels(int index) const;
    /// Deletes image index; the images behind it move down by one.
    void Delete(int index);
    /// Keeps exactly the images whose keep flag is set, in order.
    void Retain(const std::vector<bool>& keep);
    void Clear();
    /// Reserves room for count images.
    void Reserve(int count);

    const Palette256& Palette() const { return palette_; }
    void SetPalette(const Palette256& palette);

    /// Image index with the list's colours, or a null image. This and Draw
    /// are built into the Qt Gui part of the core (BitmapImage.cpp).
    QImage ToImage(int index) const;
    /// Draws image index at its own size with its top-left at (x, y).
    void Draw(Canvas& canvas, int x, int y, int index) const;

    /// Changes whenever an image or the palette changes, to a value no other
    /// list has had, so that drawing caches know when to throw their
    /// converted images away.
    uint64_t Generation() const { return generation_; }

private:
    int width_ = 0;
    int height_ = 0;
    int count_ = 0;
    /// Leaves the bytes a resize adds as they come, so that AppendImages does
    /// not clear what its caller fills at once.
    template <typename T>
    struct Uninitialised : std::allocator<T> {
        template <typename U>
        struct rebind {
            using other = Uninitialised<U>;
        };
        template <typename U>
        void construct(U* p) noexcept
        {
            ::new (static_cast<void*>(p)) U;
        }
        template <typename U, typename... Args>
        void construct(U* p, Args&&... args)
        {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };
    std::vector<uint8_t, Uninitialised<uint8_t>> pixels_;
    Palette256 palette_{};
    uint64_t generation_ = 0;
};
