#pragma once

#include "files/BmpReader.h"
#include "platform/Bitmap.h"

#include <string>

/// What reading a picture gave: ok, or a message naming the file and what
/// is wrong with it.
using PictureReadResult = BmpReadResult;

/// The largest picture accepted, each way, whatever its format.
constexpr int MaxPictureSide = MaxBmpSide;

/// Reads an indexed PNG through libpng into an 8-bit bitmap whose pixels are
/// the file's palette indices, exactly as stored: 1, 2, 4 or 8 bits per
/// pixel with a palette (entries past the file's PLTE are zero), or
/// grayscale of 1 to 8 bits, whose levels become an implied palette of
/// evenly spaced greys (level v of d bits is v x 255 / (2^d - 1)).
/// Interlaced files are read too; tRNS is ignored. The header is checked
/// before the picture is made, and rows are decoded straight into it.
/// Refused, each with its own message: truecolour and alpha pictures (with
/// the advice to save them as indexed colour), 16-bit samples, pictures
/// larger than MaxPictureSide either way, a bad CRC in any chunk, damaged
/// compressed data, truncated files and pixel values past the palette.
PictureReadResult ReadPng(const std::string& path, Bitmap& out);
