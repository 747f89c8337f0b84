#include "files/PictureReader.h"

#include <QFile>
#include <cstring>

PictureReadResult ReadPicture(const std::string& path, Bitmap& out)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return {false, "The picture " + path + " cannot be opened: " + file.errorString().toStdString() + "."};
    char head[8] = {};
    const qint64 held = file.read(head, sizeof head);
    file.close();
    static const char png[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    if (held == qint64(sizeof head) && std::memcmp(head, png, sizeof png) == 0)
        return ReadPng(path, out);
    if (held >= 2 && head[0] == 'B' && head[1] == 'M')
        return ReadBmp(path, out);
    return {false, "The picture " + path + " is neither a BMP nor a PNG file."};
}
