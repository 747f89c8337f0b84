#include "files/TileExport.h"

#include "files/CIdentifier.h"

#include <array>
#include <cstring>

namespace {

constexpr const char* kSeparator = "//--------------------------------------------------------------------//\n";
constexpr char kHexDigits[] = "0123456789abcdef";

// "0xhh," for every byte value: the pixel data is five million characters
// of these, so they are copied, not formatted.
constexpr auto kByteText = [] {
    std::array<std::array<char, 5>, 256> table{};
    for (int v = 0; v < 256; ++v)
        table[size_t(v)] = {'0', 'x', kHexDigits[v >> 4], kHexDigits[v & 15], ','};
    return table;
}();

void AppendHex4(std::string& out, uint16_t v)
{
    const char text[6] = {'0', 'x', kHexDigits[(v >> 12) & 15], kHexDigits[(v >> 8) & 15], kHexDigits[(v >> 4) & 15],
                          kHexDigits[v & 15]};
    out.append(text, sizeof text);
}

void AppendSeparatorTwice(std::string& out)
{
    out += kSeparator;
    out += kSeparator;
}

// One pixel row of an 8 x 8 tile: "0xhh," eight times, then a line end and
// the tab that starts the next line.
constexpr size_t kRowChars = 8 * 5 + 2;

void AppendPixelData(std::string& out, const ImageList& images)
{
    const int width = images.Width();
    const int cols8 = width / 8;
    const int rows8 = images.Height() / 8;
    const int tilesPerImage = rows8 * cols8;
    out.reserve(out.size() + size_t(images.Count()) * (32 + size_t(tilesPerImage) * 8 * kRowChars));
    char row[kRowChars];
    row[kRowChars - 2] = '\n';
    row[kRowChars - 1] = '\t';
    for (int k = 0; k < images.Count(); ++k) {
        out += "\t// Sprite " + std::to_string(k) + " Tile " + std::to_string(k * tilesPerImage) + "\n\t";
        const uint8_t* pixels = images.Pixels(k);
        for (int ty = 0; ty < rows8; ++ty) {
            for (int tx = 0; tx < cols8; ++tx) {
                for (int y = 0; y < 8; ++y) {
                    const uint8_t* src = pixels + size_t(ty * 8 + y) * size_t(width) + size_t(tx * 8);
                    for (int x = 0; x < 8; ++x)
                        std::memcpy(row + x * 5, kByteText[src[x]].data(), 5);
                    out.append(row, kRowChars);
                }
            }
        }
        out += '\n';
    }
}

} // namespace

uint16_t Bgr555(const PaletteEntry& entry)
{
    return uint16_t((entry.blue >> 3) << 10 | (entry.green >> 3) << 5 | (entry.red >> 3));
}

int HardwareTileCount(const ImageList& images) { return images.Count() * (images.Height() / 8) * (images.Width() / 8); }

TileExportText BuildTileExport(const std::string& name, const ImageList& images, const Palette256& palette,
                               const std::string& sourcePath, const std::string& headerPath,
                               const FramingDates& dates)
{
    const std::string id = CIdentifier(name);
    const int tiles = HardwareTileCount(images);
    const std::string dataBytes = std::to_string(64 * tiles);
    TileExportText text;

    std::string& src = text.source;
    WriteExportFraming(src, sourcePath, ExportKind::Tiles, FramingPosition::Opening, ExportRole::Source, dates);
    AppendSeparatorTwice(src);
    src += "\nunsigned short\tg_puhTileCount_" + id + " = " + std::to_string(tiles) + ";\n\n";
    AppendSeparatorTwice(src);
    src += "\nunsigned short\tg_puhTilePal_" + id + "[256]={\n\n\t";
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
    src += "\nunsigned char\tg_pubTileData_" + id + "[" + dataBytes + "]={\n\n\t";
    AppendPixelData(src, images);
    src += "\n};\n\n";
    WriteExportFraming(src, sourcePath, ExportKind::Tiles, FramingPosition::Closing, ExportRole::Source, dates);

    std::string& hdr = text.header;
    WriteExportFraming(hdr, headerPath, ExportKind::Tiles, FramingPosition::Opening, ExportRole::Header, dates);
    hdr += "extern unsigned short\tg_puhTileCount_" + id + ";\n";
    hdr += "extern unsigned short\tg_puhTilePal_" + id + "[256];\n";
    hdr += "extern unsigned char\tg_pubTileData_" + id + "[" + dataBytes + "];\n\n";
    WriteExportFraming(hdr, headerPath, ExportKind::Tiles, FramingPosition::Closing, ExportRole::Header, dates);
    return text;
}
