#pragma once

#include <string>

class QLabel;
class QWidget;
struct FileDialogSpec;
struct MapRecord;
struct TileSetRecord;

/// The tile set map is drawn and exported with: the one it was last painted
/// with, found by name, else the current one (a map never painted, or whose
/// tile set is gone). Null without tile sets.
TileSetRecord* MapTileSet(const MapRecord& map);

/// The tile set map goes to the hardware with, and the budget counts: the
/// one it was last painted with, else the first one. Null without tile
/// sets, and when the map's tile set is gone or shares its name with
/// another, saying why in why when given.
TileSetRecord* ExportTileSet(const MapRecord& map, std::string* why = nullptr);

/// Export > For Hardware: refuses with a warning box a map that the
/// hardware cannot show as the editor does; otherwise asks for the form,
/// compression and array name (kept with the project) in a dialog over
/// parent, then for the header's path with request, and writes the files,
/// all or none.
void ExportHardware(QWidget* parent, FileDialogSpec& request);

/// Shows the current map's VRAM budget in label, red when the hardware
/// export would warn; empty without a map or tile set.
void UpdateVramBudget(QLabel* label);
