/*
 * Converts between 8-bit indexed pixels and PNG bytes in memory through libpng. The public
 * functions check their input, create the libpng structs and destroy them on success and failure
 * alike, while Encode and Decode hold the setjmp and make the calls that may jump. A libpng error
 * runs OnError, which stores its text in the caller's PngError and jumps back; the helper then
 * returns false, which becomes an exception when writing and a refusal when reading. A decoded
 * picture reaches the caller's bitmap only after the last check has passed.
 */
#include "files/PngFile.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

// libpng reports errors through a longjmp; the message is kept for the
// caller's result. Nothing with a destructor lives between setjmp and the
// calls that may jump.
struct PngError {
    std::string message;
};

void OnError(png_structp png, png_const_charp message)
{
    auto* error = static_cast<PngError*>(png_get_error_ptr(png));
    error->message = message ? message : "unknown error";
    // An error handler must not return to libpng; the jump lands in the setjmp of Encode or
    // Decode.
    png_longjmp(png, 1);
}

// Warnings are dropped, so a file that draws nothing worse still decodes.
void OnWarning(png_structp, png_const_charp) {}

void WriteToString(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void FlushNothing(png_structp) {}

struct ByteSource {
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

void ReadFromSpan(png_structp png, png_bytep data, png_size_t length)
{
    auto* source = static_cast<ByteSource*>(png_get_io_ptr(png));
    // at never passes the size, so this subtraction cannot wrap, whereas at + length might.
    if (source->bytes.size() - source->at < length)
        png_error(png, "the file ends early");
    std::memcpy(data, source->bytes.data() + source->at, length);
    source->at += length;
}

bool Encode(png_structp png, png_infop info, std::span<const uint8_t> pixels, int width, int height,
            const png_color* colours, std::string* out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, out, WriteToString, FlushNothing);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The whole table is written, whichever entries the pixels use, so each index keeps its
    // colour.
    png_set_PLTE(png, info, colours, 256);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, pixels.data() + size_t(y) * size_t(width));
    png_write_end(png, info);
    return true;
}

/// The decoded picture and its palette, or the reason it was refused.
struct Decoded {
    int width = 0;
    int height = 0;
    int colorType = 0;
    int paletteCount = 0;
    png_colorp palette = nullptr;
    bool tooLarge = false;
};

bool Decode(png_structp png, png_infop info, ByteSource* source, Decoded* d, Bitmap* out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, source, ReadFromSpan);
    // Set before the header is read, so that png_read_info refuses a side past MaxPngSide before
    // SetSize has to make room for it.
    png_set_user_limits(png, MaxPngSide, MaxPngSide);
    png_read_info(png, info);
    d->width = int(png_get_image_width(png, info));
    d->height = int(png_get_image_height(png, info));
    d->colorType = png_get_color_type(png, info);
    // True although no pixels were read: libpng found no error, and DecodeIndexedPng refuses the
    // file by colorType with a message of its own.
    if (d->colorType != PNG_COLOR_TYPE_PALETTE)
        return true;
    png_get_PLTE(png, info, &d->palette, &d->paletteCount);
    // Indices of fewer bits each become one byte; interlaced pictures are
    // put together by libpng.
    png_set_packing(png);
    // Seven passes for an interlaced picture, one otherwise; each pass goes over the same rows and
    // fills in more pixels, so the rows must keep their contents in between.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    out->SetSize(d->width, d->height);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < d->height; ++y)
            png_read_row(png, out->ScanLine(y), nullptr);
    // Reads on to the end chunk, so a file cut off just after its pixels is still refused.
    png_read_end(png, nullptr);
    return true;
}

} // namespace

bool LooksLikePng(std::span<const uint8_t> bytes)
{
    // The size is tested first because png_sig_cmp reads eight bytes.
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

std::string EncodeIndexedPng(std::span<const uint8_t> pixels, int width, int height, const Palette256& palette)
{
    if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height))
        throw std::invalid_argument("a PNG needs width x height pixels");
    PngError error;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnError, OnWarning);
    if (!png)
        throw std::runtime_error("libpng could not start writing");
    png_infop info = png_create_info_struct(png);
    png_color colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = {palette[size_t(i)].red, palette[size_t(i)].green, palette[size_t(i)].blue};
    std::string out;
    const bool ok = info && Encode(png, info, pixels, width, height, colours, &out);
    png_destroy_write_struct(&png, &info);
    if (!ok)
        throw std::runtime_error("libpng could not write the picture: " + error.message);
    return out;
}

PngReadResult DecodeIndexedPng(std::span<const uint8_t> bytes, const std::string& name, Bitmap& out)
{
    const auto refuse = [&](const std::string& why) { return PngReadResult{false, "The PNG '" + name + "' " + why}; };
    if (!LooksLikePng(bytes))
        return refuse("is no PNG file.");
    PngError error;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, OnError, OnWarning);
    if (!png)
        return refuse("cannot be read: libpng could not start.");
    png_infop info = png_create_info_struct(png);
    ByteSource source{bytes};
    Decoded d;
    Bitmap picture;
    const bool ok = info && Decode(png, info, &source, &d, &picture);
    Palette256 palette{};
    // d.palette points into memory libpng owns, so the colours are copied before the structs are
    // destroyed.
    if (ok && d.palette)
        for (int i = 0; i < std::min(d.paletteCount, 256); ++i)
            palette[size_t(i)] = {d.palette[i].red, d.palette[i].green, d.palette[i].blue, 0};
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok)
        return refuse("is damaged: " + error.message + ".");
    if (d.colorType != PNG_COLOR_TYPE_PALETTE)
        return refuse("is not palettised: KARO reads PNG pictures with a colour table (indexed colour).");
    for (int y = 0; y < picture.Height(); ++y) {
        const uint8_t* row = picture.ScanLine(y);
        // A table may have fewer than 256 entries: with 16, a pixel of 20 would otherwise take one
        // of the zeroed entries of palette.
        for (int x = 0; x < picture.Width(); ++x)
            if (row[x] >= d.paletteCount)
                return refuse("has a pixel of colour " + std::to_string(row[x]) + " at (" + std::to_string(x) + ", " +
                              std::to_string(y) + "), past its " + std::to_string(d.paletteCount) +
                              "-entry colour table.");
    }
    picture.SetPalette(palette);
    out = std::move(picture);
    return {true, {}};
}
