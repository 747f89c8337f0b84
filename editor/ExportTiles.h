#pragma once

#include <string>

/// Exports the current tile set as C source and header for the file name
/// the user chose: the source gets the extension "c", the header "h". With
/// no current tile set nothing is written and nothing shown. A file that
/// cannot be written is reported with the failed-save box (Retry tries the
/// whole export again); success with the saved message naming the source.
void ExportTiles(const std::string& path);
