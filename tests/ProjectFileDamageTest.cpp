/*
 * Checks that decoding a damaged project image keeps the records read before the damage and
 * reports the offset and reason of the first fault. A small project with a known byte layout is
 * encoded, then patched or shortened, and decoded from a buffer of exact size. The surviving
 * records are compared with the written ones, and their numbers with what the layout predicts. One
 * table covers single faults, a loop covers the file cut at each length, and the seed files are
 * checked to load whole and encode back to identical bytes. The byte offsets hold only while the
 * sample project and the encoded layout stay as they are, so a change to either means working them
 * out again.
 */
#include "files/ProjectFile.h"

#include "support/ProjectFixture.h"

#include <QFile>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Maps "M1" (3 x 2) at 16 and "M2" (2 x 2) at 404, brush "B1" (2 x 2) at
// 776, tile set "T1" (2 x 2 positions of 8 x 8, one marked) at 892; 2300
// bytes. The tile set reads 1120 + 32 + 3 x 64 = 1344 of its 1408 bytes.
ProjectContents Base()
{
    ProjectContents project;
    // The last argument is the value the grid's first cell starts from, so M2 and B1, both 2 x 2,
    // still hold different cells and cannot be mistaken for one another.
    project.Maps = {MakeGrid("M1", 3, 2), MakeGrid("M2", 2, 2, 10)};
    project.Brushes = {MakeGrid("B1", 2, 2, 20)};
    // Position 3 is the marked one, so four positions give three images and the fourth pixel block
    // has no image behind it.
    project.TileSets.push_back(MakeTileSet("T1", 8, 8, 2, 2, {3}));
    return project;
}

// Each offset is the previous chunk's start plus its fixed part plus 8 bytes a cell: 16 + 340 + 6
// x 8 = 404, 404 + 340 + 4 x 8 = 776, 776 + 84 + 4 x 8 = 892. The tile set adds 1120 + 4 x 8 + 4 x
// 64 = 1408, which ends the file at 2300.
constexpr size_t M2 = 404;
constexpr size_t B1 = 776;
constexpr size_t T1 = 892;
constexpr size_t BaseSize = 2300;

/// The loaded records are the first ones of written, unchanged.
void ExpectLeadingRecords(const ProjectContents& loaded, const ProjectContents& written)
{
    // Fewer records are accepted here, so callers check the exact counts themselves. The assertion
    // also keeps the loop from indexing past written; when it fails it leaves only this helper,
    // and the calling test goes on.
    ASSERT_LE(loaded.Maps.size(), written.Maps.size());
    for (size_t i = 0; i < loaded.Maps.size(); ++i) {
        EXPECT_EQ(loaded.Maps[i].Name, written.Maps[i].Name);
        EXPECT_EQ(loaded.Maps[i].Cells, written.Maps[i].Cells);
    }
    ASSERT_LE(loaded.Brushes.size(), written.Brushes.size());
    for (size_t i = 0; i < loaded.Brushes.size(); ++i) {
        EXPECT_EQ(loaded.Brushes[i].Name, written.Brushes[i].Name);
        EXPECT_EQ(loaded.Brushes[i].Cells, written.Brushes[i].Cells);
    }
    ASSERT_LE(loaded.TileSets.size(), written.TileSets.size());
    for (size_t i = 0; i < loaded.TileSets.size(); ++i) {
        EXPECT_EQ(loaded.TileSets[i].Cells, written.TileSets[i].Cells);
        EXPECT_EQ(loaded.TileSets[i].Pixels, written.TileSets[i].Pixels);
    }
}

/// A copy of bytes in a buffer of exactly its size, so that AddressSanitizer
/// catches a read past its end.
ProjectDecodeResult DecodeExactly(const std::vector<uint8_t>& bytes)
{
    // A vector that has grown or shrunk may own spare capacity, where an overrun would go
    // unnoticed; building from the range allocates for these bytes alone.
    const std::vector<uint8_t> exact(bytes.begin(), bytes.end());
    return DecodeProjectImage(exact);
}

} // namespace

// Each row: a damaged file, the records before the damage, and the offset
// and reason reported for the damage.
TEST(ProjectFileDamage, KeepsWhatCameBeforeTheDamageAndSaysWhere)
{
    const ProjectContents written = Base();
    const std::vector<uint8_t> base = EncodeProject(written);
    // The rows below patch fixed offsets. If the layout moves, the test stops here instead of
    // failing row after row with misleading messages.
    ASSERT_EQ(base.size(), BaseSize);
    ASSERT_EQ(Get32(base, 16), M2);
    ASSERT_EQ(Get32(base, M2), B1);
    ASSERT_EQ(Get32(base, B1), T1);

    // Offsets count from the start of the file. Each call patches a fresh copy of base, so no row
    // sees another row's damage.
    auto with = [&](std::initializer_list<std::pair<size_t, uint32_t>> fields) {
        std::vector<uint8_t> b = base;
        for (const auto& [at, value] : fields)
            Set32(b, at, value);
        return b;
    };
    auto cut = [&](size_t size) { return std::vector<uint8_t>(base.begin(), base.begin() + ptrdiff_t(size)); };
    // One byte more than the 16 that still read as an empty project, so a chunk header is looked
    // for and finds a single byte.
    std::vector<uint8_t> seventeen(17, 0);
    // Byte 4 of a chunk is its type, and 3 is one the reader skips. Without the check on next,
    // skipping it would lead from M2 back to M1 and round again for ever.
    std::vector<uint8_t> unknownPointingBack = with({{M2, 16}});
    unknownPointingBack[M2 + 4] = 3;
    // A lone map is the last chunk, with a next of 0, so it extends to the end of the file.
    // Cutting Base() inside M1 would instead trip the check that next lies within the file, and
    // the map's own size checks would not be reached.
    ProjectContents oneMap;
    oneMap.Maps = {MakeGrid("Only", 3, 2)};
    const std::vector<uint8_t> single = EncodeProject(oneMap);
    auto cutSingle = [&](size_t size) {
        return std::vector<uint8_t>(single.begin(), single.begin() + ptrdiff_t(size));
    };

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t maps, brushes, tileSets; ///< records loaded before the damage
        // Where the refused chunk starts, not where the bad field is: a wrong width at M2 + 12 is
        // reported at M2.
        size_t offset;
        std::string reason; ///< the whole reason, or how a tile set's begins
        const ProjectContents* source = nullptr; ///< what was written, when not Base()
    };
    // Doubles as a marker: a row whose reason is exactly this text is compared by prefix only,
    // leaving the rest of a tile set's message free to change.
    const std::string tileRefused = "Tile set chunk refused:";
    // Many rows sit one step beyond a limit: M1's six cells need 48 bytes and get 47, a width is
    // 1025 against 1024, and next 27 is the last byte of the header at 16 to 27. A size of -5 x 0
    // must be refused as negative, although a map with no height is otherwise skipped without
    // damage. A next of 2300 is allowed as a jump, so B1 loads and the fault is the absent header
    // at 2300.
    const std::vector<Case> cases = {
        {"17 bytes", seventeen, 0, 0, 0, 16, "Chunk refused: its header needs 12 bytes, only 1 are left."},
        {"first header cut", cut(27), 0, 0, 0, 16, "Chunk refused: its header needs 12 bytes, only 11 are left."},
        {"next back into the file header", with({{16, 8}}), 0, 0, 0, 16,
         "Chunk refused: its next offset 8 does not lie past its own header."},
        {"next to itself", with({{16, 16}}), 0, 0, 0, 16,
         "Chunk refused: its next offset 16 does not lie past its own header."},
        {"next into its own header", with({{16, 27}}), 0, 0, 0, 16,
         "Chunk refused: its next offset 27 does not lie past its own header."},
        {"next back to the first chunk", with({{M2, 16}}), 1, 0, 0, M2,
         "Chunk refused: its next offset 16 does not lie past its own header."},
        {"next past the end", with({{16, 2301}}), 0, 0, 0, 16,
         "Chunk refused: its next offset 2301 lies past the end of the file (2300 bytes)."},
        {"next of all ones", with({{M2, 0xFFFFFFFF}}), 1, 0, 0, M2,
         "Chunk refused: its next offset 4294967295 lies past the end of the file (2300 bytes)."},
        {"next to the end of the file", with({{B1, 2300}}), 2, 1, 0, 2300,
         "Chunk refused: its header needs 12 bytes, only 0 are left."},
        {"unknown chunk pointing back", unknownPointingBack, 1, 0, 0, M2,
         "Chunk refused: its next offset 16 does not lie past its own header."},
        {"map fixed part cut by next", with({{16, 16 + 300}}), 0, 0, 0, 16,
         "Map chunk refused: its fixed part needs 340 bytes, only 300 are left."},
        {"map cells cut by next", with({{16, 16 + 340 + 47}}), 0, 0, 0, 16,
         "Map chunk refused: its 6 cells run past its end."},
        {"map fixed part cut by the end", cutSingle(16 + 339), 0, 0, 0, 16,
         "Map chunk refused: its fixed part needs 340 bytes, only 339 are left.", &oneMap},
        {"map cells cut by the end", cutSingle(single.size() - 1), 0, 0, 0, 16,
         "Map chunk refused: its 6 cells run past its end.", &oneMap},
        {"huge map width", with({{M2 + 12, 0x7FFFFFFF}}), 1, 0, 0, M2,
         "Map chunk refused: its size of 2147483647 x 2 cells is larger than 1024 x 1024."},
        {"map 1025 wide", with({{M2 + 12, 1025}}), 1, 0, 0, M2,
         "Map chunk refused: its size of 1025 x 2 cells is larger than 1024 x 1024."},
        {"map 1025 high", with({{16 + 16, 1025}}), 0, 0, 0, 16,
         "Map chunk refused: its size of 3 x 1025 cells is larger than 1024 x 1024."},
        {"negative map height", with({{M2 + 16, uint32_t(-1)}}), 1, 0, 0, M2,
         "Map chunk refused: its size of 2 x -1 cells is negative."},
        {"negative width and no height", with({{M2 + 12, uint32_t(-5)}, {M2 + 16, 0}}), 1, 0, 0, M2,
         "Map chunk refused: its size of -5 x 0 cells is negative."},
        {"brush fixed part cut by next", with({{B1, B1 + 83}}), 2, 0, 0, B1,
         "Brush chunk refused: its fixed part needs 84 bytes, only 83 are left."},
        {"brush cells cut by next", with({{B1, B1 + 84 + 31}}), 2, 0, 0, B1,
         "Brush chunk refused: its 4 cells run past its end."},
        {"negative brush width", with({{B1 + 12, uint32_t(-1)}}), 2, 0, 0, B1,
         "Brush chunk refused: its size of -1 x 2 cells is negative."},
        {"brush wider than the widest strip", with({{B1 + 12, 1025}}), 2, 0, 0, B1,
         "Brush chunk refused: its size of 1025 x 2 cells is larger than 1024 x 1024."},
        {"huge brush", with({{B1 + 12, 0x40000000}}), 2, 0, 0, B1,
         "Brush chunk refused: its size of 1073741824 x 2 cells is larger than 1024 x 1024."},
        {"tile set fixed part cut", cut(T1 + 1119), 2, 1, 0, T1, tileRefused},
        {"tile set cells cut", cut(T1 + 1120 + 31), 2, 1, 0, T1, tileRefused},
        {"tile set pixel blocks cut", cut(T1 + 1343), 2, 1, 0, T1, tileRefused},
        {"tile set negative layout", with({{T1 + 20, uint32_t(-2)}}), 2, 1, 0, T1, tileRefused},
        {"tile set huge tiles", with({{T1 + 12, 0x7FFFFFF8}, {T1 + 16, 0x7FFFFFF8}}), 2, 1, 0, T1, tileRefused},
        {"tile set huge layout", with({{T1 + 20, 2048}, {T1 + 24, 2048}}), 2, 1, 0, T1, tileRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectDecodeResult r = DecodeExactly(c.bytes);
        EXPECT_FALSE(r.Complete);
        EXPECT_EQ(r.Project.Maps.size(), c.maps);
        EXPECT_EQ(r.Project.Brushes.size(), c.brushes);
        EXPECT_EQ(r.Project.TileSets.size(), c.tileSets);
        ExpectLeadingRecords(r.Project, c.source ? *c.source : written);
        EXPECT_EQ(r.DamageOffset, c.offset);
        if (c.reason == tileRefused)
            EXPECT_EQ(r.Damage.substr(0, tileRefused.size()), tileRefused) << r.Damage;
        else
            EXPECT_EQ(r.Damage, c.reason);
    }
}

// Only the blocks of images must be present; the writer's blocks past the
// last image are never read.
TEST(ProjectFileDamage, TileSetWithoutItsUnusedBlocksIsWhole)
{
    const std::vector<uint8_t> base = EncodeProject(Base());
    // The tile set is last and its next is 0, so dropping its final 64 bytes leaves no next
    // pointing past the end.
    const ProjectDecodeResult r = DecodeExactly({base.begin(), base.begin() + ptrdiff_t(T1 + 1344)});
    EXPECT_TRUE(r.Complete) << r.Damage;
    ASSERT_EQ(r.Project.TileSets.size(), 1u);
    EXPECT_EQ(ImageCount(r.Project.TileSets[0]), 3u);
}

// Cut anywhere, the file gives the records wholly before the cut, and says
// it is damaged unless the cut falls where nothing more is read.
TEST(ProjectFileDamage, EveryTruncationKeepsTheRecordsBeforeIt)
{
    const ProjectContents written = Base();
    const std::vector<uint8_t> base = EncodeProject(written);
    for (size_t size = 0; size <= base.size(); ++size) {
        SCOPED_TRACE("cut to " + std::to_string(size));
        const ProjectDecodeResult r = DecodeExactly({base.begin(), base.begin() + ptrdiff_t(size)});
        // Up to 16 bytes are an empty project, and from 892 + 1344 = 2236 on only the unread block
        // is missing. A cut exactly between chunks still counts as damage: at 404 M1 loads, but
        // its next leads to a header that is not there.
        const bool whole = size <= 16 || size >= T1 + 1344;
        EXPECT_EQ(r.Complete, whole) << r.Damage;
        ExpectLeadingRecords(r.Project, written);
        // A chunk whose next lies past the cut is refused whole.
        const size_t maps = size >= B1 ? 2 : size >= M2 ? 1 : 0;
        // M2's next is 776, so a cut at 775 loses M2 although all its cells are present up to that
        // byte but one, while a cut at 776 keeps both maps.
        EXPECT_EQ(r.Project.Maps.size(), maps);
        EXPECT_EQ(r.Project.Brushes.size(), size >= T1 ? 1u : 0u);
        // No next limits the last chunk, so it loads exactly when everything read is present. The
        // test against 16 leaves out the short files that are complete but empty.
        EXPECT_EQ(r.Project.TileSets.size(), whole && size > 16 ? 1u : 0u);
    }
}

// The fuzzer's seeds are project files written by BuildProjectImage (a
// throw-away program encoded the projects listed in
// tests/data/fuzz/project/README). Each loads whole and writes back the same
// bytes.
TEST(ProjectFileDamage, FuzzSeedsLoadWholeAndWriteBackTheSameBytes)
{
    const std::filesystem::path folder = std::filesystem::path(KARO_TEST_DATA) / "fuzz" / "project";
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".kro")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        QFile file(QString::fromStdString(entry.path().string()));
        // Opened without the Text flag, so no line endings are translated and the bytes can be
        // compared exactly.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        const std::vector<uint8_t> bytes(data.begin(), data.end());
        const ProjectDecodeResult r = DecodeExactly(bytes);
        ASSERT_TRUE(r.Complete) << r.Damage;
        // Equality demands more than a clean load: a seed with a gap or a chunk of unknown type
        // would load whole, yet lose those bytes when encoded again.
        EXPECT_EQ(EncodeProject(r.Project), bytes);
        ++seeds;
    }
    // Without this, a folder holding no .kro files would pass with nothing checked. More seeds may
    // be added freely.
    EXPECT_GE(seeds, 6);
}
