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
