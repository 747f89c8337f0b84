#pragma once

#include <filesystem>
#include <string>

/// A new, empty directory in the system's temporary directory, removed with
/// everything in it when the object goes. Unlike QTemporaryDir it removes
/// entries by their bytes, so a file whose name is no UTF-8 goes too.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    /// False when the directory could not be made.
    bool IsValid() const { return !path_.empty(); }
    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};
