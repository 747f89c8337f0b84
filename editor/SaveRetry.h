#pragma once

#include "files/SaveFiles.h"

#include <functional>
#include <string>
#include <vector>

/// Runs save, one attempt at a save of what ("Project", "Map Data", "Tile
/// Data"), until it succeeds or the user gives up: a failure shows the
/// failed-save box naming the file that failed, and Retry runs the whole save
/// again; once it succeeded the saved box names savedPath, and any earlier
/// copy the save could not remove. False when the user gave up with Abort.
bool SaveWithRetry(const std::string& what, const std::function<SaveResult()>& save, const std::string& savedPath);
/// SaveWithRetry for a save of several files: the saved box names each of
/// savedPaths, and any earlier copy the save could not remove.
bool SaveWithRetry(const std::string& what, const std::function<SaveResult()>& save,
                   const std::vector<std::string>& savedPaths);
/// Whether path may be written: nothing is there, or the user answers Yes
/// to "'<path>' already exists. Replace it?".
bool MayReplace(const std::string& path);
