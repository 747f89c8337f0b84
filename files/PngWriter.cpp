/*
 * Turns palette indices into the bytes of a PNG held in memory. EncodeIndexedPng checks the sizes,
 * converts the palette and owns the libpng structures, while Encode makes the writing calls under
 * one setjmp. Output gathers in a string through WriteToString. An error leaves its message in
 * PngError and jumps back into Encode, whose false makes the caller clean up and throw.
 */
#include "files/PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <stdexcept>

namespace {

// libpng reports errors through a longjmp; the message is kept for the
// exception. Nothing with a destructor lives between setjmp and the
// calls that may jump.
struct PngError {
    std::string message;
};

void OnError(png_structp png, png_const_charp message)
{
    auto* error = static_cast<PngError*>(png_get_error_ptr(png));
    error->message = message ? message : "unknown error";
    // libpng forbids an error handler to return, so control resumes at the setjmp in Encode.
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void WriteToString(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void FlushNothing(png_structp) {}

bool Encode(png_structp png, png_infop info, std::span<const uint8_t> pixels, int width, int height,
            const png_color* colours, std::string* out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, out, WriteToString, FlushNothing);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours, 256);
    png_write_info(png, info);
    // At 8 bits a pixel a row is exactly width bytes: with width 16, row 3 starts at index 48.
    for (int y = 0; y < height; ++y)
        png_write_row(png, pixels.data() + size_t(y) * size_t(width));
    png_write_end(png, info);
    return true;
}

} // namespace

std::string EncodeIndexedPng(std::span<const uint8_t> pixels, int width, int height, const Palette256& palette)
{
    // Encode reads height rows of width bytes without looking at the span's size, so it must match
    // exactly.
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
    // Runs after success and failure alike, and before the throw, which would otherwise leak both
    // structures.
    png_destroy_write_struct(&png, &info);
    if (!ok)
        throw std::runtime_error("libpng could not write the picture: " + error.message);
    return out;
}
