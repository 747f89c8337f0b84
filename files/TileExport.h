#pragma once

#include "files/ExportFraming.h"
#include "files/SaveFiles.h"
#include "platform/ImageList.h"
#include "platform/PaletteEntry.h"

#include <array>
#include <cstdint>
#include <string>

/// A palette entry in the console's 15-bit colour: blue in bits 10-14,
/// green in 5-9, red in 0-4, each the top five bits of its byte.
uint16_t Bgr555(const PaletteEntry& entry);

/// Number of 8 x 8 hardware tiles the images of a tile set make.
int HardwareTileCount(const ImageList& images);

/// How the tile export declares its data.
struct TileExportOptions {
    /// Declares the tile count, the palette and the tile data const in the
    /// source and the header, so that a GBA build keeps them in ROM (a large
    /// tile set does not fit in work RAM). Off, the text is exactly the
    /// Export > Tiles command's.
    bool constData = false;
};

/// Writes the C source of a tile set's export into out: the number of 8 x 8
/// tiles, the 256-entry palette in 15-bit colour and every image cut into
/// 8 x 8 tiles at one byte per pixel. name is the tile set's name; the
/// variables use it as a C identifier. sourcePath is shown in the banner.
void WriteTileExportSource(ByteStream& out, const std::string& name, const ImageList& images,
                           const Palette256& palette, const std::string& sourcePath, const FramingDates& dates,
                           const TileExportOptions& options = {});
/// Writes the matching header, with the extern declarations, into out.
void WriteTileExportHeader(ByteStream& out, const std::string& name, const ImageList& images,
                           const std::string& headerPath, const FramingDates& dates,
                           const TileExportOptions& options = {});

/// The source and the header of a tile set's export as files to save, the
/// text streamed into them as it is made. They refer to images and palette,
/// which must outlive them; the paths and the name are copied.
std::array<FileToSave, 2> TileExportFiles(const std::string& name, const ImageList& images,
                                          const Palette256& palette, const std::string& sourcePath,
                                          const std::string& headerPath, const FramingDates& dates,
                                          const TileExportOptions& options = {});

/// Saves the source and the header of a tile set's export, both or neither
/// (SaveFiles), the text streamed into the files as it is made.
SaveResult SaveTileExport(const std::string& name, const ImageList& images, const Palette256& palette,
                          const std::string& sourcePath, const std::string& headerPath, const FramingDates& dates,
                          const TileExportOptions& options = {});
