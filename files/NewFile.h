#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/// A file created for writing that must not exist yet, its writes going
/// straight to the system (nothing is buffered here); closed when the object
/// goes. Its messages are the C library's texts of the error.
class NewFile {
public:
    NewFile() = default;
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    /// Creates path with the permissions the umask leaves of 0666; false
    /// with Error() set when it exists or cannot be made.
    bool Create(const std::string& path);
    /// Writes size bytes: size, fewer when the system stopped after some
    /// (a full disk), or -1 with Error() set when it wrote none.
    int64_t Write(const char* data, int64_t size);
    /// The file descriptor, -1 when none is open.
    int Handle() const { return fd_; }
    /// Closes the file; false with Error() set when the system reports an
    /// error (a delayed write error, say). Nothing to do when none is open.
    bool Close();
    const std::string& Error() const { return error_; }

private:
    int fd_ = -1;
    std::string error_;
};
