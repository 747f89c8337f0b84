#pragma once

#include "platform/Bitmap.h"
#include "support/BmpFixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

/// A test of a picture reader: picture files written into a scratch
/// folder, and the pixels a reader gives.
class PictureFileTest : public ::testing::Test {
protected:
    /// Writes bytes as name in the scratch folder; its path.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        WriteFile(path, bytes);
        return path;
    }

    /// The pixels of bitmap, top row first.
    static std::vector<uint8_t> Pixels(const Bitmap& bitmap)
    {
        std::vector<uint8_t> out;
        for (int y = 0; y < bitmap.Height(); ++y)
            out.insert(out.end(), bitmap.ScanLine(y), bitmap.ScanLine(y) + bitmap.Width());
        return out;
    }

    QTemporaryDir dir;
};
