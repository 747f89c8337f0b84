#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/// A file opened for reading, closed when the object goes. Its messages are
/// the C library's texts of the error ("No such file or directory"), and
/// "file to open is a directory" for a directory, which opens but cannot be
/// read.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string& path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    /// Why the open or the last read failed ("Unknown error" when the
    /// system reported nothing, as for a file that got shorter).
    const std::string& Error() const { return error_; }
    /// The file's length when it was opened.
    int64_t Size() const { return size_; }
    /// How many bytes have been read.
    int64_t Position() const { return position_; }
    /// Reads length bytes into into, fewer only where the file ends; -1 when
    /// reading fails.
    int64_t Read(void* into, size_t length);
    /// Moves to offset bytes from the start; false when that fails.
    bool Seek(int64_t offset);
    void Close();

private:
    int fd_ = -1;
    int64_t size_ = 0;
    int64_t position_ = 0;
    std::string error_;
};
