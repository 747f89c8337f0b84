#pragma once

#include "platform/PaletteEntry.h"

#include <cstdint>
#include <span>
#include <string>

/// An 8-bit palettised PNG of width x height pixels, as the bytes of a file:
/// pixels holds width x height palette indices, top row first, and the file
/// carries all 256 palette entries, so that every index keeps its colour.
/// Written through libpng. Throws std::runtime_error when libpng refuses.
std::string EncodeIndexedPng(std::span<const uint8_t> pixels, int width, int height, const Palette256& palette);
