/*
 * Prints a tile set as a C source file with three definitions (tile count, palette, pixel data)
 * and a header declaring them, each between an opening and a closing framing. The source is
 * finished and closed before the header is opened, and both take their names and array sizes from
 * the same values so that they agree.
 */
#include "support/FprintfTileExport.h"

#include "files/CIdentifier.h"
#include "files/TileExport.h"

#include <cstdio>

namespace {

// The text is built in memory first and written with fputs, so a '%' in a path is not taken as a
// format.
void Framing(FILE* file, const std::string& path, FramingPosition position, ExportRole role, const FramingDates& dates)
{
    std::string text;
    WriteExportFraming(text, path, ExportKind::Tiles, position, role, dates);
    std::fputs(text.c_str(), file);
}

} // namespace

void FprintfTileExport(const std::string& name, const ImageList& images, const Palette256& palette,
                       const std::string& source, const std::string& header, const FramingDates& dates)
{
    const std::string id = CIdentifier(name);
    const char* cName = id.c_str();
    // Hardware tiles are 8 x 8 pixels: a 16 x 16 image holds 2 x 2 = 4 of them, so image 3 starts
    // at tile 12.
    const int perImage = (images.Height() / 8) * (images.Width() / 8);
    const int tiles = HardwareTileCount(images);
    const char* separator = "//--------------------------------------------------------------------//\n";

    FILE* file = std::fopen(source.c_str(), "w");
    Framing(file, source, FramingPosition::Opening, ExportRole::Source, dates);
    std::fprintf(file, "%s%s", separator, separator);
    std::fprintf(file, "\nunsigned short\tg_puhTileCount_%s = %d;\n\n", cName, tiles);
    std::fprintf(file, "%s%s", separator, separator);
    std::fprintf(file, "\nunsigned short\tg_puhTilePal_%s[%d]={\n\n\t", cName, 256);
    for (int i = 0; i < 256; ++i) {
        // Entry 255 is tested first because it also ends a group of eight, and as the last value
        // it must go without the comma. Entry 7 ends its line, as (7 + 1) % 8 is 0.
        const char* format = i == 255 ? "0x%04x\n" : (i + 1) % 8 == 0 ? "0x%04x,\n\t" : "0x%04x,";
        std::fprintf(file, format, Bgr555(palette[size_t(i)]));
    }
    std::fprintf(file, "\n};\n\n");
    std::fprintf(file, "%s%s", separator, separator);
    // One byte per pixel makes 64 bytes per tile.
    std::fprintf(file, "\nunsigned char\tg_pubTileData_%s[%d]={\n\n\t", cName, 64 * tiles);
    for (int k = 0; k < images.Count(); ++k) {
        std::fprintf(file, "\t// Sprite %d Tile %d\n\t", k, k * perImage);
        const uint8_t* pixels = images.Pixels(k);
        // Pixels go out tile by tile, not in image rows. In an image 16 wide, ty 0, tx 1, y 2, x 3
        // reads index 2 * 16 + 8 + 3 = 43.
        for (int ty = 0; ty < images.Height() / 8; ++ty)
            for (int tx = 0; tx < images.Width() / 8; ++tx)
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x)
                        std::fprintf(file, x == 7 ? "0x%02x,\n\t" : "0x%02x,",
                                     pixels[(ty * 8 + y) * images.Width() + tx * 8 + x]);
        std::fprintf(file, "\n");
    }
    std::fprintf(file, "\n};\n\n");
    Framing(file, source, FramingPosition::Closing, ExportRole::Source, dates);
    std::fclose(file);

    file = std::fopen(header.c_str(), "w");
    Framing(file, header, FramingPosition::Opening, ExportRole::Header, dates);
    std::fprintf(file, "extern unsigned short\tg_puhTileCount_%s;\n", cName);
    std::fprintf(file, "extern unsigned short\tg_puhTilePal_%s[%d];\n", cName, 256);
    std::fprintf(file, "extern unsigned char\tg_pubTileData_%s[%d];\n\n", cName, 64 * tiles);
    Framing(file, header, FramingPosition::Closing, ExportRole::Header, dates);
    std::fclose(file);
}
