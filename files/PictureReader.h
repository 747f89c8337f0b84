#pragma once

#include "files/PngReader.h"

#include <string>

/// Reads the picture at path as a palettised bitmap, BMP or PNG, told apart
/// by the file's first bytes (not its name): ReadBmp or ReadPng. A file that
/// is neither is refused with a message naming it.
PictureReadResult ReadPicture(const std::string& path, Bitmap& out);
