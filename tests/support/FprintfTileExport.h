#pragma once

#include "files/ExportFraming.h"
#include "platform/ImageList.h"
#include "platform/PaletteEntry.h"

#include <string>

/// The two files of a tile export made the classic way, with one fprintf
/// per value straight into the files: the oracle of the streamed export and
/// the baseline of its benchmark.
void FprintfTileExport(const std::string& name, const ImageList& images, const Palette256& palette,
                       const std::string& source, const std::string& header, const FramingDates& dates);
