#pragma once

#include "model/MapCell.h"
#include "platform/Bitmap.h"
#include "platform/ImageList.h"
#include "platform/PaletteEntry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QWidget;
struct ProjectTileSet;

/// One tile set cut from a bitmap: its distinct tile images, and for every
/// tile position of the source which image stands there and how mirrored.
struct TileSetRecord {
    int32_t TileCount = 0;
    int32_t TileWidth = 0;
    int32_t TileHeight = 0;
    int32_t TilesAcross = 0;
    int32_t TilesDown = 0;
    ImageList Images;
    /// The tile set's tab in the editor; the core only compares it.
    QWidget* Tab = nullptr;
    std::unique_ptr<TileSetRecord> Next;
    /// TilesAcross x TilesDown cells, row-major; empty until first shown.
    std::vector<MapCell> Cells;
    std::string Name;
    Palette256 Palette{};
    /// The picture the tiles were cut from, an absolute path; empty when not
    /// known (a tile set from a file that does not say).
    std::string PicturePath;
};

/// A tile width or height typed by the user, cut down to a multiple of 8
/// (12 gives 8, 99 gives 96); 0 for anything below 8.
int CutTileSide(int pixels);

/// A tile set cut from source into tiles of tileWidth x tileHeight pixels
/// (multiples of 8, at most the source's size), row by row: image k is the
/// tile at position k, its pixels the source's palette indices. Pixel
/// columns and rows at the right and bottom that fill no whole tile are left
/// out. No cells yet (EnsureCells) and no duplicate removal.
std::unique_ptr<TileSetRecord> TileSetFromBitmap(const Bitmap& source, int tileWidth, int tileHeight);

/// A tile set rebuilt from one read by the project decoder, taking over its
/// cells; its images are the pixel blocks, in order.
std::unique_ptr<TileSetRecord> TileSetFromProject(ProjectTileSet&& tileSet);
/// The images of a tile set read from a project file, with its palette.
ImageList StoredImages(const ProjectTileSet& tileSet);

/// Gives a tile set without cells its layout: position p shows image p.
void EnsureCells(TileSetRecord& record);
