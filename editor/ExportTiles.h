#pragma once

#include <string>

/// Exports the current tile set as C source and header for the file name
/// the user chose: the source goes to that name (".c" added when none was
/// typed, a chosen ".h" becomes ".c"), the header beside it with the
/// extension "h". With no current tile set nothing is written and nothing
/// shown; with a current tile set of no images nothing is written and a box
/// says there is nothing to export. A file that cannot be written is reported with the failed-save box
/// (Retry tries the whole export again); success with the saved message
/// naming both files.
void ExportTiles(const std::string& path);
