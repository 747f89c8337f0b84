#include "files/PngReader.h"

#include "files/ReadOnlyFile.h"

#include <csetjmp>
#include <cstdio>
#include <png.h>
#include <vector>

// libpng reports errors by a long jump back to the setjmp of the call that
// failed. The two functions that call it below hold no object with a
// destructor, so the jump skips none; everything that owns memory lives in
// ReadPng, outside them.

namespace {

std::string Num(int64_t v) { return std::to_string(v); }

/// The file libpng reads from and the message of the error that stopped it.
struct PngSource {
    ReadOnlyFile* file = nullptr;
    int64_t size = 0;
    bool truncated = false;
    char message[200] = {};
};

void OnError(png_structp png, png_const_charp message)
{
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(source->message, sizeof source->message, "%s", message);
    png_longjmp(png, 1);
}

// Warnings are about what libpng leaves out or mends on its own (a bad
// ancillary chunk is an error here, see png_set_crc_action); none of them
// changes an index.
void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep data, size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // A length past the file's end is refused before it is read: a chunk
    // length field may claim gigabytes.
    ReadOnlyFile& file = *source->file;
    if (int64_t(length) > source->size - file.Position() || file.Read(data, length) != int64_t(length)) {
        source->truncated = true;
        png_error(png, "the file ends early");
    }
}

/// The header fields and the palette, as png_read_info found them.
struct PngHeader {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colourType = 0;
    int interlace = 0;
    png_colorp palette = nullptr;
    int paletteSize = 0;
};

/// Reads the chunks before the picture data; false on an error.
bool ReadHeader(png_structp png, png_infop info, PngHeader& header)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    png_get_IHDR(png, info, &header.width, &header.height, &header.depth, &header.colourType, &header.interlace,
                 nullptr, nullptr);
    if (png_get_valid(png, info, PNG_INFO_PLTE))
        png_get_PLTE(png, info, &header.palette, &header.paletteSize);
    return true;
}

/// Decodes every row into rows, one index a byte, and reads the chunks after
/// them up to IEND; false on an error. Rows that would not come out as one
/// byte a pixel (width bytes) are not read: rowBytes says what they are.
bool ReadRows(png_structp png, png_infop info, png_bytepp rows, size_t width, size_t& rowBytes)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_packing(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    rowBytes = png_get_rowbytes(png, info);
    if (rowBytes != width)
        return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

/// Owns libpng's read and info structures.
class PngReadStruct {
public:
    explicit PngReadStruct(PngSource& source)
    {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, OnError, OnWarning);
        if (png_)
            info_ = png_create_info_struct(png_);
    }
    ~PngReadStruct() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
    PngReadStruct(const PngReadStruct&) = delete;
    PngReadStruct& operator=(const PngReadStruct&) = delete;

    png_structp Png() const { return png_; }
    png_infop Info() const { return info_; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

} // namespace

PictureReadResult ReadPng(const std::string& path, Bitmap& out)
{
    auto fail = [&](const std::string& what) { return PictureReadResult{false, "The picture " + path + " " + what}; };
    ReadOnlyFile file(path);
    if (!file.IsOpen())
        return fail("cannot be opened: " + file.Error() + ".");
    png_byte signature[8] = {};
    if (file.Read(signature, 8) != 8 || png_sig_cmp(signature, 0, 8) != 0)
        return fail("is not a PNG file.");

    PngSource source;
    source.file = &file;
    source.size = file.Size();
    const auto libpngFailed = [&] {
        if (source.truncated)
            return fail("is truncated: the file ends before its last chunk.");
        return fail(std::string("is damaged: ") + source.message + ".");
    };
    PngReadStruct reader(source);
    if (!reader.Png() || !reader.Info())
        return fail("cannot be read: there is no memory for the PNG reader.");
    png_structp png = reader.Png();
    png_set_read_fn(png, &source, OnRead);
    png_set_sig_bytes(png, 8);
    // A bad CRC in any chunk, ancillary ones included, refuses the file:
    // the picture may be as damaged as the chunk.
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    // Those CRCs cover every byte of the compressed stream, so zlib's own
    // checksum over the inflated bytes would find no damage they miss; it is
    // a tenth of the reading time. A stream that does not inflate is still
    // refused.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    // libpng's own size limit would speak first and in its own words; the
    // bound is checked below, before the picture is made.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    // Only IHDR, PLTE and the picture data are needed. Every other chunk is
    // passed over (its CRC still checked) instead of being read: libpng
    // 1.6.39 allocates a text chunk at the length its header claims, so 100
    // bytes could otherwise take gigabytes.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);

    PngHeader header;
    if (!ReadHeader(png, reader.Info(), header))
        return libpngFailed();
    const int64_t width = header.width;
    const int64_t height = header.height;
    if (header.colourType == PNG_COLOR_TYPE_RGB || header.colourType == PNG_COLOR_TYPE_RGB_ALPHA ||
        header.colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        return fail(std::string("is a ") +
                    (header.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? "grayscale picture with an alpha channel"
                                                                    : "truecolour picture") +
                    "; only indexed-colour (palette) or grayscale PNGs can be cut into tiles: save it as indexed "
                    "colour, 256 colours at most.");
    if (header.depth == 16)
        return fail("has 16-bit samples; save it as indexed colour, 256 colours at most.");
    if (width > MaxPictureSide || height > MaxPictureSide)
        return fail("is " + Num(width) + " x " + Num(height) + " pixels; the largest accepted is " +
                    Num(MaxPictureSide) + " x " + Num(MaxPictureSide) + ".");

    Palette256 palette{};
    int colours = 0;
    if (header.colourType == PNG_COLOR_TYPE_PALETTE) {
        colours = header.paletteSize;
        for (int i = 0; i < colours; ++i)
            palette[size_t(i)] = {header.palette[i].red, header.palette[i].green, header.palette[i].blue, 0};
    } else {
        colours = 1 << header.depth;
        for (int i = 0; i < colours; ++i) {
            const uint8_t grey = uint8_t(i * 255 / (colours - 1));
            palette[size_t(i)] = {grey, grey, grey, 0};
        }
    }

    // The checks above bound the picture before it is made.
    const int w = int(width);
    const int h = int(height);
    Bitmap picture(w, h);
    if (picture.IsEmpty())
        return fail("is " + Num(width) + " x " + Num(height) + " pixels, more than there is memory for.");
    std::vector<png_bytep> rows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        rows[size_t(y)] = picture.ScanLine(y);
    size_t rowBytes = size_t(w);
    if (!ReadRows(png, reader.Info(), rows.data(), size_t(w), rowBytes)) {
        if (rowBytes != size_t(w))
            return fail("cannot be read: its rows come out as " + Num(int64_t(rowBytes)) +
                        " bytes, not one byte a pixel.");
        return libpngFailed();
    }
    if (colours < 256) {
        if (std::string past = PixelPastTable(picture, colours, "palette"); !past.empty())
            return fail(past);
    }
    picture.SetPalette(palette);
    out = std::move(picture);
    return {true, {}};
}
