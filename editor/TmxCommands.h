#pragma once

struct FileDialogSpec;

/// Export > Map as TMX...: asks for a file with dialog, proposing the map's
/// name as a C identifier with ".tmx" beside the project file, and writes the
/// current map, showing its tile set (ExportTileSet), as that TMX map (TmxMapPath:
/// ".tmx" added when no extension was typed, put for ".tsx" or ".png") with the TSX tile set and its PNG beside it
/// under the same name, all three or none; a tile set file or picture that
/// is there already is replaced only when the user says Yes. With no current map nothing is
/// asked or shown; with no tile set an error box says so before any
/// question; a cell naming a tile the tile set lacks raises
/// std::invalid_argument naming it, and nothing is written. A failed write
/// shows the failed-save box (Retry tries again); success the saved message.
void ExportMapTmx(FileDialogSpec& dialog);

/// File > Import TMX...: asks for a TMX map with dialog, reads it with its
/// tile set and picture and adds them as a new tile set (named apart from
/// every other one) and a new map drawn with it, each on its own tab, both
/// current, as one step of the history ("Import TMX"). Input that
/// cannot be imported raises std::runtime_error with the reason, and nothing
/// changes.
void ImportTmxMap(FileDialogSpec& dialog);
