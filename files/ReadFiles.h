#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// What reading a whole file gave: its bytes, or a message naming the file
/// and why it could not be read.
struct FileReadResult {
    bool ok = false;
    std::vector<uint8_t> bytes;
    /// e.g. "Cannot open '/p/a.kro': No such file or directory"
    std::string message;
};

/// Reads the regular file at path whole into one buffer of its size, the
/// path's bytes taken as they are. Refused, each with its own message: a
/// file that cannot be opened, a directory or any other file that is not a
/// regular one (a FIFO would block, a device might never end), a file of
/// more than maxSize bytes (before anything is allocated) and a file whose
/// length changed while it was read.
FileReadResult ReadWholeFile(const std::string& path, uint64_t maxSize);
