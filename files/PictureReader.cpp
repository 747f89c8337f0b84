/*
 * Chooses the decoder for a picture by its first bytes and passes that decoder's result back
 * unchanged.
 */
#include "files/PictureReader.h"

#include "files/ReadOnlyFile.h"

#include <cstring>

PictureReadResult ReadPicture(const std::string& path, Bitmap& out)
{
    ReadOnlyFile file(path);
    if (!file.IsOpen())
        return {false, "The picture " + path + " cannot be opened: " + file.Error() + "."};
    char head[8] = {};
    const int64_t held = file.Read(head, sizeof head);
    file.Close();
    static const char png[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    // The count is tested first, so a file of five bytes cannot match here but still reaches the
    // two-byte BMP test.
    if (held == int64_t(sizeof head) && std::memcmp(head, png, sizeof png) == 0)
        return ReadPng(path, out);
    if (held >= 2 && head[0] == 'B' && head[1] == 'M')
        return ReadBmp(path, out);
    return {false, "The picture " + path + " is neither a BMP nor a PNG file."};
}
