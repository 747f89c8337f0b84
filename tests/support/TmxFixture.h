#pragma once

#include "files/TmxFile.h"
#include "model/MapCell.h"
#include "model/TileSetRecord.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

/// A tile set of tw x th tiles cut from a picture of distinct tiles, each
/// followed by a left-right mirrored copy, scanned as New TileSet does: kept
/// distinct tiles (up to 5000) whose pixels tell every flip apart.
std::unique_ptr<TileSetRecord> MirroredTileSet(int tw, int th, int distinct);

/// width x height cells: cell i shows tile i % kept with the flips i % 4
/// (none, XFlip, YFlip, both) and collision code (i * 7) % 32, so that a
/// 4 x 8 map has every flip and every code.
std::vector<MapCell> EveryFlipAndCode(int width, int height, int kept);

/// Writes the TMX export of cells in set into folder as id.tmx, id.tsx and
/// id.png; the path of the map.
std::filesystem::path WriteTmxExport(const std::filesystem::path& folder, const std::string& id,
                                     const std::vector<MapCell>& cells, int width, int height,
                                     const TileSetRecord& set);
