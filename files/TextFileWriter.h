#pragma once

#include <span>
#include <string>
#include <string_view>

/// One file to write: its path and its whole text.
struct OutputFile {
    std::string path;
    std::string_view text;
};

/// What became of a write: ok, or the file that failed and why.
struct WriteResult {
    bool ok = true;
    std::string failedPath;
    /// Names the file and the reason, e.g. "Cannot write '/x/a.c': No space left on device".
    std::string message;
};

/// Writes each file whole, in text mode, through QSaveFile. Nothing is
/// committed until every file has been written completely, so a file that
/// cannot be opened or written leaves all of them as they were. Only a
/// failure of a later commit can leave an earlier file already replaced.
WriteResult WriteTextFiles(std::span<const OutputFile> files);
