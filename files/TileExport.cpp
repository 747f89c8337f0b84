#include "files/TileExport.h"

#include "files/CIdentifier.h"
#include "files/ExportText.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

namespace {

// "0xhh," for every byte value, padded to eight bytes so that a row can be
// laid down with whole-word copies: the pixel data is five million
// characters of these, so they are copied, not formatted.
constexpr auto kByteText = [] {
    std::array<std::array<char, 8>, 256> table{};
    for (int v = 0; v < 256; ++v)
        table[size_t(v)] = {'0', 'x', kHexDigits[v >> 4], kHexDigits[v & 15], ',', 0, 0, 0};
    return table;
}();

// One pixel row of an 8 x 8 tile: "0xhh," eight times, then a line end and
// the tab that starts the next line.
constexpr size_t kRowChars = 8 * 5 + 2;
// "\t// Sprite %d Tile %d\n\t" with two numbers of at most 11 characters.
constexpr size_t kMaxCommentChars = 20 + 2 * 11;

char* PutText(char* p, std::string_view text)
{
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

char* PutInt(char* p, int value) { return std::to_chars(p, p + 11, value).ptr; }

// The data of every image, laid down in place in the stream one 8 x 8 tile
// at a time.
void WritePixelData(ByteStream& out, const ImageList& images)
{
    const size_t width = size_t(images.Width());
    const int cols8 = images.Width() / 8;
    const int rows8 = images.Height() / 8;
    const int tilesPerImage = rows8 * cols8;
    for (int k = 0; k < images.Count(); ++k) {
        char* p = out.Room(kMaxCommentChars);
        p = PutText(p, "\t// Sprite ");
        p = PutInt(p, k);
        p = PutText(p, " Tile ");
        p = PutInt(p, k * tilesPerImage);
        p = PutText(p, "\n\t");
        out.Advance(p);
        const uint8_t* pixels = images.Pixels(k);
        for (int ty = 0; ty < rows8; ++ty) {
            for (int tx = 0; tx < cols8; ++tx) {
                p = out.Room(8 * kRowChars);
                for (size_t y = 0; y < 8; ++y) {
                    const uint8_t* src = pixels + (size_t(ty) * 8 + y) * width + size_t(tx) * 8;
                    // Each copy writes three bytes of padding that the next
                    // one overwrites; the eighth copies only its five.
                    for (int x = 0; x < 7; ++x, p += 5)
                        std::memcpy(p, kByteText[src[x]].data(), 8);
                    p = PutText(p, {kByteText[src[7]].data(), 5});
                    p = PutText(p, "\n\t");
                }
                out.Advance(p);
            }
        }
        p = out.Room(1);
        *p++ = '\n';
        out.Advance(p);
    }
}

} // namespace

uint16_t Bgr555(const PaletteEntry& entry)
{
    return uint16_t((entry.blue >> 3) << 10 | (entry.green >> 3) << 5 | (entry.red >> 3));
}

int HardwareTileCount(const ImageList& images) { return images.Count() * (images.Height() / 8) * (images.Width() / 8); }

void WriteTileExportSource(ByteStream& out, const std::string& name, const ImageList& images,
                           const Palette256& palette, const std::string& sourcePath, const FramingDates& dates,
                           const TileExportOptions& options)
{
    const std::string id = CIdentifier(name);
    const int tiles = HardwareTileCount(images);
    const std::string qualifier = options.constData ? "const " : "";
    // Everything but the pixel data is small and made as text first.
    std::string src;
    WriteExportFraming(src, sourcePath, ExportKind::Tiles, FramingPosition::Opening, ExportRole::Source, dates);
    AppendSeparatorTwice(src);
    src += "\n" + qualifier + "unsigned short\tg_puhTileCount_" + id + " = " + std::to_string(tiles) + ";\n\n";
    AppendSeparatorTwice(src);
    src += "\n" + qualifier + "unsigned short\tg_puhTilePal_" + id + "[256]={\n\n\t";
    for (int i = 0; i < 256; ++i) {
        AppendHex4(src, Bgr555(palette[size_t(i)]));
        if (i == 255)
            src += '\n';
        else if ((i + 1) % 8 == 0)
            src += ",\n\t";
        else
            src += ',';
    }
    src += "\n};\n\n";
    AppendSeparatorTwice(src);
    src += "\n" + qualifier + "unsigned char\tg_pubTileData_" + id + "[" + std::to_string(64 * tiles) + "]={\n\n\t";
    out.Write(src);
    WritePixelData(out, images);
    src = "\n};\n\n";
    WriteExportFraming(src, sourcePath, ExportKind::Tiles, FramingPosition::Closing, ExportRole::Source, dates);
    out.Write(src);
}

void WriteTileExportHeader(ByteStream& out, const std::string& name, const ImageList& images,
                           const std::string& headerPath, const FramingDates& dates, const TileExportOptions& options)
{
    const std::string id = CIdentifier(name);
    const std::string qualifier = options.constData ? "const " : "";
    const std::string dataBytes = std::to_string(64 * HardwareTileCount(images));
    std::string hdr;
    WriteExportFraming(hdr, headerPath, ExportKind::Tiles, FramingPosition::Opening, ExportRole::Header, dates);
    hdr += "extern " + qualifier + "unsigned short\tg_puhTileCount_" + id + ";\n";
    hdr += "extern " + qualifier + "unsigned short\tg_puhTilePal_" + id + "[256];\n";
    hdr += "extern " + qualifier + "unsigned char\tg_pubTileData_" + id + "[" + dataBytes + "];\n\n";
    WriteExportFraming(hdr, headerPath, ExportKind::Tiles, FramingPosition::Closing, ExportRole::Header, dates);
    out.Write(hdr);
}

std::array<FileToSave, 2> TileExportFiles(const std::string& name, const ImageList& images,
                                          const Palette256& palette, const std::string& sourcePath,
                                          const std::string& headerPath, const FramingDates& dates,
                                          const TileExportOptions& options)
{
    return {{
        {sourcePath, SaveMode::Text,
         [=, &images, &palette](ByteStream& out) {
             WriteTileExportSource(out, name, images, palette, sourcePath, dates, options);
         }},
        {headerPath, SaveMode::Text,
         [=, &images](ByteStream& out) { WriteTileExportHeader(out, name, images, headerPath, dates, options); }},
    }};
}

SaveResult SaveTileExport(const std::string& name, const ImageList& images, const Palette256& palette,
                          const std::string& sourcePath, const std::string& headerPath, const FramingDates& dates,
                          const TileExportOptions& options)
{
    return SaveFiles(TileExportFiles(name, images, palette, sourcePath, headerPath, dates, options));
}
