#pragma once

#include "platform/Bitmap.h"
#include "platform/PaletteEntry.h"

#include <cstdint>
#include <span>
#include <string>

/// An 8-bit palettised PNG of width x height pixels, as the bytes of a file:
/// pixels holds width x height palette indices, top row first, and the file
/// carries all 256 palette entries, so that every index keeps its colour.
/// Written through libpng. Throws std::runtime_error when libpng refuses.
std::string EncodeIndexedPng(std::span<const uint8_t> pixels, int width, int height, const Palette256& palette);

/// What reading a PNG gave: ok, or a message naming the file and what is
/// wrong with it.
struct PngReadResult {
    bool ok = false;
    std::string message;
};

/// The largest PNG accepted, each way, as for the BMP intake.
constexpr int MaxPngSide = 8192;

/// Reads a palettised PNG of 1, 2, 4 or 8 bits per pixel (interlaced or
/// not) from the bytes of a file into an 8-bit bitmap whose pixels are the
/// file's palette indices; entries past the file's palette are zero. name is
/// the file's name for the messages. Refused, each with its own message:
/// damaged data, pictures that are not palettised, pixel values past the
/// palette and pictures larger than MaxPngSide either way.
PngReadResult DecodeIndexedPng(std::span<const uint8_t> bytes, const std::string& name, Bitmap& out);

/// True when bytes start with the PNG signature.
bool LooksLikePng(std::span<const uint8_t> bytes);
