#pragma once

#include "files/ExportFraming.h"
#include "platform/ImageList.h"
#include "platform/PaletteEntry.h"

#include <cstdint>
#include <string>

/// The two files of a tile export, as text.
struct TileExportText {
    std::string source;
    std::string header;
};

/// A palette entry in the console's 15-bit colour: blue in bits 10-14,
/// green in 5-9, red in 0-4, each the top five bits of its byte.
uint16_t Bgr555(const PaletteEntry& entry);

/// Number of 8 x 8 hardware tiles the images of a tile set make.
int HardwareTileCount(const ImageList& images);

/// The C source and header of a tile set: the number of 8 x 8 tiles, the
/// 256-entry palette in 15-bit colour and every image cut into 8 x 8 tiles
/// at one byte per pixel. name is the tile set's name; the variables use it
/// as a C identifier.
TileExportText BuildTileExport(const std::string& name, const ImageList& images, const Palette256& palette,
                               const std::string& sourcePath, const std::string& headerPath,
                               const FramingDates& dates);
