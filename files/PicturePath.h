#pragma once

#include <string>

/// How a tile set's picture is stored in the project file at projectFile:
/// relative to the project file's folder, with '/' between the names, when
/// the picture lies in that folder or below it, so that a project and its
/// pictures can move together; otherwise the picture's absolute path.
std::string StoredPicturePath(const std::string& picture, const std::string& projectFile);

/// The absolute path of a picture stored as stored in the project file at
/// projectFile (StoredPicturePath undone); empty for an empty one.
std::string ResolvedPicturePath(const std::string& stored, const std::string& projectFile);
