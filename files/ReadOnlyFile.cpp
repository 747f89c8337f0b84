/*
 * Opens a file in the constructor and reads it through a POSIX descriptor, with fd_ at -1 whenever
 * nothing is open. A failed open leaves its reason in error_, and later reads and seeks then fail
 * without touching that text.
 */
#include "files/ReadOnlyFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ReadOnlyFile::ReadOnlyFile(const std::string& path)
{
    if (path.empty()) {
        error_ = "No file name specified";
        return;
    }
    do
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        error_ = std::strerror(errno);
        return;
    }
    struct stat status {};
    if (::fstat(fd_, &status) != 0) {
        error_ = std::strerror(errno);
        Close();
        return;
    }
    if (S_ISDIR(status.st_mode)) {
        error_ = "file to open is a directory";
        Close();
        return;
    }
    // A pipe or device counts as 0, so 0 does not prove there is nothing to read.
    size_ = S_ISREG(status.st_mode) ? int64_t(status.st_size) : 0;
    // What a caller shows for a read that came up short without an error.
    error_ = "Unknown error";
}

ReadOnlyFile::~ReadOnlyFile() { Close(); }

int64_t ReadOnlyFile::Read(void* into, size_t length)
{
    if (fd_ < 0)
        return -1;
    auto* at = static_cast<char*>(into);
    size_t held = 0;
    // One read may deliver less than asked, as from a pipe, so it goes on until length is held or
    // 0 marks the end.
    while (held < length) {
        const ssize_t n = ::read(fd_, at + held, length - held);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error_ = std::strerror(errno);
            return -1;
        }
        if (n == 0)
            break;
        held += size_t(n);
    }
    position_ += int64_t(held);
    return int64_t(held);
}

bool ReadOnlyFile::Seek(int64_t offset)
{
    if (fd_ < 0)
        return false;
    if (::lseek(fd_, off_t(offset), SEEK_SET) < 0) {
        error_ = std::strerror(errno);
        return false;
    }
    position_ = offset;
    return true;
}

void ReadOnlyFile::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    // Makes a second Close, such as the destructor's, do nothing.
    fd_ = -1;
}
