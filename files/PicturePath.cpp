/*
 * Turns a picture's path into the form kept in a project file and back, working on the path text
 * with the project file's folder as the base both ways.
 */
#include "files/PicturePath.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A relative path is taken from the current directory; if that fails, path is only normalised as
// given.
fs::path Absolute(const fs::path& path)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return (error ? path : absolute).lexically_normal();
}

} // namespace

std::string StoredPicturePath(const std::string& picture, const std::string& projectFile)
{
    if (picture.empty())
        return {};
    const fs::path file = Absolute(picture);
    const fs::path folder = Absolute(projectFile).parent_path();
    // With the project in /p, /p/img/t.png gives img/t.png, while /q/t.png gives ../q/t.png and is
    // stored whole.
    const fs::path relative = file.lexically_relative(folder);
    // In the folder or below it: no step up, and the same root.
    if (!relative.empty() && *relative.begin() != ".." && relative.is_relative())
        return relative.generic_string();
    return file.generic_string();
}

std::string ResolvedPicturePath(const std::string& stored, const std::string& projectFile)
{
    if (stored.empty())
        return {};
    const fs::path path(stored);
    if (path.is_absolute())
        return path.lexically_normal().string();
    return (Absolute(projectFile).parent_path() / path).lexically_normal().string();
}
