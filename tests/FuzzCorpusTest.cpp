/*
 * Replays every corpus file through the BMP, PNG, tile set chunk or TMX decoder. Corpus lists one
 * directory, the decoder under test takes each path, or its bytes from ReadBytes, and the outcome
 * is checked for consistency and then against Promise. The tests share no state, and the checks on
 * a file are EXPECTs, so one failing file does not hide the ones after it.
 */
#include "files/BmpReader.h"
#include "files/PngReader.h"
#include "files/TileSetChunk.h"
#include "fuzz/TmxFuzzInput.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

// The seed corpora of the fuzz targets, with the reproducers of the faults
// found so far, replayed through the decoders: each file is either accepted
// or refused with a message. A file named "ok-..." must be accepted and one
// named "bad-..." refused.

namespace {

std::vector<fs::path> Corpus(const char* name)
{
    std::vector<fs::path> files;
    // A missing directory makes the iterator throw, which fails the test.
    for (const auto& entry : fs::directory_iterator(fs::path(KARO_TEST_DATA) / "fuzz" / name))
        files.push_back(entry.path());
    // Directory order is unspecified; sorting keeps the order of failures the same on every
    // machine.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    // Binary mode keeps line end bytes as they are. A file that cannot be opened gives an empty
    // vector, not an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

/// What the name of a corpus file promises: 1 accepted, -1 refused, 0 either.
int Promise(const fs::path& path)
{
    const std::string name = path.filename().string();
    // rfind from position 0 can match only at the start: "ok-1.bmp" gives 1, "bad-1.bmp" gives -1
    // and "look-1.bmp" gives 0.
    return name.rfind("ok-", 0) == 0 ? 1 : name.rfind("bad-", 0) == 0 ? -1 : 0;
}

} // namespace

TEST(FuzzCorpus, BmpIntakeAcceptsOrRefusesEveryFileWithAMessage)
{
    const std::vector<fs::path> files = Corpus("bmp");
    // The loop would pass without checking anything if the corpus were empty, hence a minimum
    // count.
    ASSERT_GE(files.size(), 10u);
    for (const fs::path& file : files) {
        Bitmap out;
        const BmpReadResult result = ReadBmp(file.string(), out);
        if (result.ok) {
            EXPECT_FALSE(out.IsEmpty()) << file;
            EXPECT_LE(out.Width(), MaxBmpSide) << file;
            EXPECT_LE(out.Height(), MaxBmpSide) << file;
        } else {
            // The result is 0 only if the message begins with this text, so a refusal must name
            // the very file it was given.
            EXPECT_EQ(result.message.rfind("The bitmap " + file.string() + " ", 0), 0u) << result.message;
            EXPECT_TRUE(out.IsEmpty()) << file;
        }
        if (Promise(file) != 0) {
            EXPECT_EQ(result.ok, Promise(file) > 0) << file << ": " << result.message;
        }
    }
}

TEST(FuzzCorpus, PngIntakeAcceptsOrRefusesEveryFileWithAMessage)
{
    const std::vector<fs::path> files = Corpus("png");
    ASSERT_GE(files.size(), 10u);
    for (const fs::path& file : files) {
        Bitmap out;
        const PictureReadResult result = ReadPng(file.string(), out);
        if (result.ok) {
            EXPECT_FALSE(out.IsEmpty()) << file;
            EXPECT_LE(out.Width(), MaxPictureSide) << file;
            EXPECT_LE(out.Height(), MaxPictureSide) << file;
        } else {
            EXPECT_EQ(result.message.rfind("The picture " + file.string() + " ", 0), 0u) << result.message;
            EXPECT_TRUE(out.IsEmpty()) << file;
        }
        if (Promise(file) != 0) {
            EXPECT_EQ(result.ok, Promise(file) > 0) << file << ": " << result.message;
        }
    }
}

TEST(FuzzCorpus, TileSetChunkDecoderAcceptsOrRefusesEveryFileWithAMessage)
{
    const std::vector<fs::path> files = Corpus("tilechunk");
    ASSERT_GE(files.size(), 5u);
    for (const fs::path& file : files) {
        // A buffer of exactly the file's size: nothing past it may be read.
        const std::vector<uint8_t> bytes = ReadBytes(file);
        TileSetChunkView view;
        std::string error;
        const bool ok = DecodeTileSetChunk(bytes.data(), bytes.size(), view, error);
        if (ok) {
            EXPECT_EQ(view.Cells.size(), size_t(view.TilesAcross) * size_t(view.TilesDown)) << file;
            // The end of the last block may touch the end of the buffer but not pass it: 4 blocks
            // of 8 x 8 take 256 bytes. The factors are widened first, so the product is not formed
            // in a narrower type.
            EXPECT_LE(view.Pixels + size_t(view.BlockCount) * size_t(view.TileWidth) * size_t(view.TileHeight),
                      bytes.data() + bytes.size())
                << file;
        } else {
            EXPECT_EQ(error.rfind("Tile set chunk refused: ", 0), 0u) << file << ": " << error;
        }
        if (Promise(file) != 0) {
            EXPECT_EQ(ok, Promise(file) > 0) << file << ": " << error;
        }
    }
}

TEST(FuzzCorpus, TmxReaderAcceptsOrRefusesEveryFileWithAMessage)
{
    const std::vector<fs::path> files = Corpus("tmx");
    ASSERT_GE(files.size(), 10u);
    for (const fs::path& file : files) {
        const std::vector<uint8_t> bytes = ReadBytes(file);
        const TmxImportResult result = FuzzTmxImport(bytes);
        // This check covers accepted and refused imports alike; the file name decides below which
        // of the two was due.
        EXPECT_TRUE(KeepsTheTmxPromises(result)) << file << ": " << result.message;
        if (Promise(file) != 0) {
            EXPECT_EQ(result.ok, Promise(file) > 0) << file << ": " << result.message;
        }
    }
}
