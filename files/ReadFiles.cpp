/*
 * Loads a file into memory in one piece, or gives back a message saying why it could not. Checks
 * run from cheap to costly: the file's kind, its size against the caller's limit, then opening and
 * reading. Each failure leaves through one helper that builds a fresh result, so partly read bytes
 * never reach the caller.
 */
#include "files/ReadFiles.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

FileReadResult Refuse(const std::string& what, const std::string& path, const std::string& why)
{
    FileReadResult result;
    result.message = what + " '" + path + "': " + why;
    return result;
}

} // namespace

FileReadResult ReadWholeFile(const std::string& path, uint64_t maxSize)
{
    const fs::path file(path);
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (error)
        return Refuse("Cannot open", path, error.message());
    if (fs::is_directory(status))
        return Refuse("Cannot open", path, "it is a directory");
    // Pipes and devices stop here, since opening one could block and their size says nothing about
    // their content.
    if (!fs::is_regular_file(status))
        return Refuse("Cannot open", path, "it is not a regular file");
    const uintmax_t size = fs::file_size(file, error);
    if (error)
        return Refuse("Cannot read", path, error.message());
    // Tested before the buffer is allocated, so maxSize also bounds the memory used; a file of
    // exactly maxSize bytes passes.
    if (size > maxSize)
        return Refuse("Cannot read", path,
                      "its " + std::to_string(size) + " bytes are more than the " + std::to_string(maxSize) +
                          " it may have");

    // Cleared so that an older error is not reported if the stream fails without setting errno.
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Refuse("Cannot open", path, errno ? std::generic_category().message(errno) : "it cannot be opened");
    FileReadResult result;
    result.bytes.resize(size_t(size));
    in.read(reinterpret_cast<char*>(result.bytes.data()), std::streamsize(size));
    // An empty file passes: 0 bytes wanted, 0 got, and peek meets the end at once.
    const auto got = uintmax_t(in.gcount());
    // One more byte than the size said means the file grew under us; either
    // way the bytes held are not the file.
    if (got != size || in.peek() != std::ifstream::traits_type::eof())
        return Refuse("Cannot read", path,
                      got != size ? "only " + std::to_string(got) + " of its " + std::to_string(size) +
                                        " bytes could be read"
                                  : "it grew while it was read");
    result.ok = true;
    return result;
}
