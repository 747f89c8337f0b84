#pragma once

#include "model/MapCell.h"
#include "platform/ImageList.h"

#include <QImage>
#include <cstdint>
#include <random>
#include <vector>

/// The map as the editor's renderer draws it, one tile pixel per pixel
/// (cells of the tile set's own size).
QImage RendererPicture(const std::vector<MapCell>& cells, int width, int height, const ImageList& images);

/// A colour in 15 bits as the GBA shows it: red in bits 0-4.
uint16_t To15(QRgb c);

/// count tiles of side x side pixels in the test palette, of blocks in a few
/// colours with noise: their 8 x 8 parts and mirrors repeat now and then.
ImageList BlockTiles(int side, int count, std::mt19937& rng);

/// The same tiles for 16 colours: each image moved into a bank of its own
/// choosing (pixel v becomes entry 16 x bank + v % 16), so that tiles equal
/// but for their bank come up, and the pixels that were 0 become colour 0
/// of their bank.
ImageList InBanks(const ImageList& tiles, std::mt19937& rng);

/// What the hardware shows of 16-colour tiles: colour 0 of every bank is
/// transparent and the backdrop, palette entry 0, shows there.
ImageList BackdropShown(const ImageList& tiles);
