#pragma once

#include "cli/ExportArguments.h"
#include "files/ProjectFile.h"

#include <string>
#include <string_view>
#include <vector>

/// The two kinds of record karo-export writes.
enum class ExportItemKind { Map, TileSet };

/// One map or tile set to export and the files it gives: the source and the
/// header, or for a TMX export the map (sourcePath), its tile set
/// (headerPath) and the tile set's picture (picturePath).
struct PlannedExport {
    ExportItemKind kind = ExportItemKind::Map;
    /// Its place in the project's Maps or TileSets.
    size_t index = 0;
    /// Its name as a C identifier: the variables' part and the files' name.
    std::string identifier;
    std::string sourcePath;
    std::string headerPath;
    std::string picturePath;
};

/// What to write, or why nothing may be written.
struct ExportPlan {
    bool ok = false;
    /// The maps, then the tile sets, each in file order.
    std::vector<PlannedExport> exports;
    /// One line, e.g. "no map named 'level9'".
    std::string error;
    /// What --all leaves out, one line each, e.g. "tile set 'empty' has no
    /// tile images and is not exported".
    std::vector<std::string> warnings;
};

/// The exports arguments ask for in project. --all takes every map and tile
/// set; --map and --tiles name one each, exactly (case counts): a name no
/// record of that kind has, or two have, is refused. A record asked for twice
/// is exported once. The files are outputDir/ID.c and outputDir/ID.h (ID.c
/// and ID.h with no outputDir), ID the name's C identifier; two exports whose
/// identifiers are the same, or differ only in case, are refused: they would
/// write the same files, or headers with the same include guard (and the
/// same files where the file system ignores case). A tile set without tile
/// images has nothing to export: named, it is refused; --all leaves it out
/// with a warning. Names and paths in error and warnings are shown with
/// ShownName.
///
/// With --tmx the files of each export are ID.tmx, ID.tsx and ID.png.
ExportPlan PlanExports(const ProjectContents& project, const ExportArguments& arguments);

/// file in the output folder dir (the current folder when empty).
std::string OutputPath(const std::string& dir, const std::string& file);

/// A name as karo-export shows it, in a list line or a message: a backslash,
/// a tab, a line end, a carriage return and every other control character
/// (C0, DEL, C1) written as \\, \t, \n, \r and \xHH or \u0085, and so is
/// every byte that is no part of a UTF-8 character, so that a name cannot
/// split a line or send a terminal a command.
std::string ShownName(std::string_view name);

/// One line per map and tile set of project, in file order (its FileOrder;
/// without one, the maps and then the tile sets), its fields
/// parted by tabs:
///   map    NAME  ID  WIDTHxHEIGHT
///   tiles  NAME  ID  TILEWIDTHxTILEHEIGHT  KEPT  POSITIONS
/// NAME shown with ShownName, ID its C identifier (the files' name), KEPT the
/// number of tile images an export writes, POSITIONS the number of tile
/// positions of the source image.
std::string ListProject(const ProjectContents& project);
