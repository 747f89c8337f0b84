#pragma once

#include "platform/CalendarDate.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

/// What karo-export is asked to do.
enum class ExportAction { Export, List, Help, Picture };

/// A command line of karo-export, checked.
struct ExportArguments {
    ExportAction action = ExportAction::Export;
    /// The project file; with --picture, the name of the map of its layout.
    std::string project;
    /// --picture: the BMP cut into a tile set, as New TileSet cuts it.
    std::string picture;
    /// --tile-size WxH: the tile width and height in pixels, as typed.
    int tileWidth = 0;
    int tileHeight = 0;
    /// The folder the files go to; empty for the current directory.
    std::string outputDir;
    /// The names given with --map and --tiles, in the order given.
    std::vector<std::string> maps;
    std::vector<std::string> tileSets;
    /// --all: every map and tile set.
    bool all = false;
    /// --const: the exported data declared const.
    bool constData = false;
    /// --hw: the hardware export of the maps asked for, in C arrays or with
    /// --bin in binary files, LZ77-compressed with --lz77, in 16-colour
    /// tiles with --4bpp. A --tiles name
    /// then names the tile set the maps are exported with.
    bool hardware = false;
    bool binary = false;
    bool lz77 = false;
    /// --rom FILE: the preview ROM of the one --map asked for, showing it
    /// as the editor's View > Preview on GBA does, written to FILE.
    std::string rom;
    /// --4bpp: 16-colour tiles with palette banks.
    bool fourBpp = false;
    /// --merge-half-turns: with --picture, a tile equal to an earlier one
    /// turned half round is kept once, as New TileSet's check box does.
    bool mergeHalfTurns = false;
    /// The day given with --date.
    std::optional<CalendarDate> date;
    /// --tmx: the maps as TMX maps with their tile set as TSX and PNG, for
    /// the general-purpose tile map editor, instead of C.
    bool tmx = false;
};

/// A command line read: the arguments, or what makes it no valid one.
struct ParsedArguments {
    bool ok = false;
    ExportArguments arguments;
    /// One line without the program's name, e.g. "unknown option '--mpa'".
    std::string error;
};

/// Reads the arguments of karo-export (without the program's name). Long
/// options take their value as the next argument or after '='; -o also
/// joined ("-ogen"); "--" ends the options. Read in order: -h or --help
/// asks for help at once, a fault before it is reported. Refused: an unknown option, an option without its value, -o,
/// --date or a project given twice, no project, --list with anything but the project, an export that names nothing
/// to export, --bin or --lz77 without --hw, --hw with more than one --tiles or without a map, and --tmx with --all,
/// --const, --date or --hw, without --map or with more than one --tiles. --picture FILE makes the positional argument
/// the map's name; it needs --tile-size WxH (whole numbers of pixels from 8 up) and takes neither --map, --tiles,
/// --all, --list nor --hw. --rom is refused given twice or empty, with another map count than one, with more than one
/// --tiles, or with --all, -o, --const, --date, --hw or --picture.
ParsedArguments ParseExportArguments(std::span<const std::string> args);
