/*
 * Creates a file that must be new and hands writes straight to its descriptor; fd_ is -1 whenever
 * none is open, and a call that reports failure leaves its reason in error_.
 */
#include "files/NewFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

NewFile::~NewFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool NewFile::Create(const std::string& path)
{
    if (fd_ >= 0)
        Close();
    if (path.empty()) {
        error_ = "No file name specified";
        return false;
    }
    do
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        error_ = std::strerror(errno);
        return false;
    }
    error_.clear();
    return true;
}

int64_t NewFile::Write(const char* data, int64_t size)
{
    int64_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd_, data + written, size_t(size - written));
        if (n < 0 && errno == EINTR)
            continue;
        // A stop after some bytes returns their count and leaves error_ alone: 100 of 300 written
        // gives 100, not -1.
        if (n <= 0) {
            if (written == 0) {
                error_ = n < 0 ? std::strerror(errno) : "nothing was written";
                return -1;
            }
            break;
        }
        written += n;
    }
    return written;
}

bool NewFile::Close()
{
    if (fd_ < 0)
        return true;
    // Not retried on EINTR: on Linux the descriptor is gone either way.
    const int failed = ::close(fd_);
    // Reset even on failure, so the destructor cannot close a number the system has since reused.
    fd_ = -1;
    if (failed != 0) {
        error_ = std::strerror(errno);
        return false;
    }
    return true;
}
