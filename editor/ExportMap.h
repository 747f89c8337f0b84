#pragma once

#include <string>

/// Exports the current map as C source and header for the file name the
/// user chose: the source goes to that name (".c" added when none was typed,
/// a chosen ".h" becomes ".c"), the header beside it with the extension "h".
/// With no current map nothing is written and nothing shown. A file that
/// cannot be written is reported with the failed-save box (Retry tries the
/// whole export again); success with the saved message naming both files.
void ExportMap(const std::string& path);
