#pragma once

#include "files/TextFileWriter.h"

#include <span>
#include <string>

/// Writes files as one save of what ("Project", "Map Data", "Tile Data"):
/// a failure shows the failed-save box naming the file that failed, and
/// Retry writes all of them again; once they are written the saved box
/// names savedPath. False when the user gave up with Abort.
bool SaveWithRetry(const std::string& what, std::span<const OutputFile> files, const std::string& savedPath);
