#pragma once

#include "files/TmxFile.h"

#include <algorithm>
#include <span>
#include <string>

// What the TMX fuzz target does with one input, shared with the corpus
// replay: the bytes are a TMX map; an external tile set named "t.tsx" is a
// fixed 8 x 8 tile set of a 32 x 16 picture, every other one is missing.
// A map read gets a picture of the size its tile set says (at most 512 x
// 512, 32 x 16 where none is said), its pixels a fixed pattern, and is
// assembled into a tile set and cells.

inline const char* kFuzzTsx = "<?xml version=\"1.0\"?>\n<tileset name=\"t\" tilewidth=\"8\" tileheight=\"8\" "
                              "tilecount=\"8\" columns=\"4\">\n <image source=\"t.png\" width=\"32\" "
                              "height=\"16\"/>\n</tileset>\n";

/// Reads bytes as a TMX map and assembles it; the result, ok or refused.
inline TmxImportResult FuzzTmxImport(std::span<const uint8_t> bytes)
{
    const TsxLoader loader = [](const std::string& source, std::vector<uint8_t>& out, std::string& folder,
                                std::string& error) {
        if (source != "t.tsx") {
            error = "no such file";
            return false;
        }
        const std::string text = kFuzzTsx;
        out.assign(text.begin(), text.end());
        folder = "tsx";
        return true;
    };
    const TmxParseResult parsed = ParseTmx(bytes, "map", loader);
    if (!parsed.ok) {
        TmxImportResult refused;
        refused.message = parsed.message;
        return refused;
    }
    std::string message;
    const TmxTileSet* set = TmxPictureTileSet(parsed.map, message);
    int width = 32, height = 16;
    if (set && set->imageWidth > 0 && set->imageHeight > 0) {
        width = std::min(set->imageWidth, 512);
        height = std::min(set->imageHeight, 512);
    }
    Bitmap picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.ScanLine(y)[x] = uint8_t((x / 8 * 5 + y / 8 * 3 + (x % 8 == 0 ? 1 : 0)) & 0xFF);
    return AssembleTmxImport(parsed.map, picture, "fuzz");
}

/// Whether a result keeps the import's promises: a refusal says why and
/// gives nothing; a map taken has its size in range and cells naming kept
/// tiles.
inline bool KeepsTheTmxPromises(const TmxImportResult& r)
{
    if (!r.ok)
        return r.message.rfind("The ", 0) == 0 && !r.tileSet && r.cells.empty();
    if (!r.tileSet || r.width < 1 || r.height < 1 || r.width > TmxMaxMapSide || r.height > TmxMaxMapSide ||
        r.cells.size() != size_t(r.width) * size_t(r.height))
        return false;
    return std::all_of(r.cells.begin(), r.cells.end(), [&](const MapCell& c) {
        return c.TileIndex >= 0 && c.TileIndex < r.tileSet->Images.Count() && (c.Attributes & ~0x7Fu) == 0;
    });
}
