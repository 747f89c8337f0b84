#include "files/SaveFiles.h"

#include "support/SaveFault.h"

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

/// Short text for bytes: the bytes themselves, or their size and hash when
/// they are too many to print in a failure.
std::string Summary(const std::string& bytes)
{
    if (bytes.size() <= 64)
        return bytes;
    return std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
}

/// name -> Summary of the bytes of every file in dir (directories marked).
std::map<std::string, std::string> Snapshot(const fs::path& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir))
        files[entry.path().filename().string()] = entry.is_directory() ? "<dir>" : Summary(ReadBytes(entry.path()));
    return files;
}

FileToSave Text(const fs::path& path, const std::string& text, SaveMode mode = SaveMode::Text)
{
    return {path.string(), mode, [text](ByteStream& out) { out.Write(text); }};
}

class SaveFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }

    fs::path File(const std::string& name) const { return root / name; }

    QTemporaryDir tmp;
    fs::path root = tmp.path().toStdString();
};

} // namespace

TEST_F(SaveFilesTest, AFileThatCannotBeCreatedLeavesTheOthersAsTheyWere)
{
    WriteBytes(File("a.c"), "old");
    fs::create_directory(File("a.h")); // a directory where the header should go
    const FileToSave files[] = {Text(File("a.c"), "new source"), Text(File("a.h"), "new header")};
    const SaveResult result = SaveFiles(files);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failedPath, File("a.h").string());
    EXPECT_NE(result.message.find(File("a.h").string()), std::string::npos);
    EXPECT_EQ(ReadBytes(File("a.c")), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(root), {}), 2);
}

// A writer that throws halfway (out of memory, say) fails the save: the
// earlier files stay and nothing the save made is left behind.
TEST_F(SaveFilesTest, AWriterThatThrowsFailsTheSaveAndLeavesNothingBehind)
{
    WriteBytes(File("a.c"), "old source");
    WriteBytes(File("a.h"), "old header");
    const FileToSave files[] = {Text(File("a.c"), "new source"),
                                {File("a.h").string(), SaveMode::Text, [](ByteStream& out) {
                                     out.Write("half");
                                     throw std::bad_alloc();
                                 }}};
    const SaveResult result = SaveFiles(files);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failedPath, File("a.h").string());
    EXPECT_EQ(Snapshot(root), (std::map<std::string, std::string>{{"a.c", "old source"}, {"a.h", "old header"}}));
}

TEST_F(SaveFilesTest, WritesEveryFileWhole)
{
    const std::string big(3'000'000, 'x');
    const FileToSave files[] = {Text(File("a.c"), big), Text(File("a.h"), "h\n")};
    EXPECT_TRUE(SaveFiles(files).ok);
    EXPECT_EQ(ReadBytes(File("a.c")), big);
    EXPECT_EQ(ReadBytes(File("a.h")), "h\n");
}

// The project file is binary: every byte value, NUL and line ends included,
// lands as it was given, however the writer cuts it into pieces.
TEST_F(SaveFilesTest, BinaryFileKeepsEveryByteWrittenInPieces)
{
    std::string bytes;
    for (int i = 0; i < 300'000; ++i)
        bytes += char(i * 7 % 256);
    bytes += "\r\n\n\r";
    const FileToSave file{File("p.kro").string(), SaveMode::Binary, [&](ByteStream& out) {
                              for (size_t at = 0; at < bytes.size(); at += 1000)
                                  out.Write(std::string_view(bytes).substr(at, 1000));
                          }};
    ASSERT_TRUE(SaveFiles({&file, 1}).ok);
    EXPECT_EQ(ReadBytes(File("p.kro")), bytes);
    EXPECT_EQ(Snapshot(root).size(), 1u);
}

// Bytes laid down in place and written around them arrive in order, also
// across the boundary of the stream's buffer; a drain that fails stops the
// stream and is reported at the end.
TEST(ByteStream, RoomAndWriteKeepTheirOrderAcrossTheBuffer)
{
    std::string drained;
    int drains = 0;
    size_t largest = 0;
    ByteStream out([&](std::string_view bytes) {
        drained.append(bytes);
        ++drains;
        largest = std::max(largest, bytes.size());
        return true;
    });
    std::string expected;
    for (int i = 0; i < 5000; ++i) {
        const std::string piece = std::to_string(i) + ";";
        char* p = out.Room(40);
        std::copy(piece.begin(), piece.end(), p);
        out.Advance(p + piece.size());
        const std::string filler(size_t(i % 50) * 20, char('a' + i % 26));
        out.Write(filler);
        expected += piece + filler;
    }
    ASSERT_TRUE(out.Finish());
    EXPECT_EQ(drained, expected);
    EXPECT_GT(drains, 1);
    EXPECT_LE(largest, ByteStream::Capacity);

    int calls = 0;
    ByteStream failing([&](std::string_view) { return ++calls > 1; });
    failing.Write(std::string(ByteStream::Capacity + 10, 'x'));
    failing.Write("more");
    EXPECT_FALSE(failing.Finish());
    EXPECT_EQ(calls, 1);
}

// Each row: one step of one file of a pair that fails, on a file system
// that swaps a new file with its target in one step (where a Commit of a
// target that exists is that swap) and on one that refuses to (where the
// earlier file gets a second name first). Whatever fails, the save reports
// that file, both targets are byte for byte what they were (and a target
// that did not exist still does not), nothing the save made is left in the
// directory, and the next attempt writes both.
TEST_F(SaveFilesTest, AnyFailingStepLeavesBothFilesAsTheyWere)
{
    struct Case {
        SaveStep step;
        int file; ///< 0: the source, 1: the header
        int nth;  ///< which time the step comes
        const char* what;
    };
    const Case cases[] = {
        {SaveStep::Open, 0, 1, "Cannot create"}, {SaveStep::Open, 1, 1, "Cannot create"},
        {SaveStep::Write, 0, 1, "Cannot write"}, {SaveStep::Write, 0, 3, "Cannot write"},
        {SaveStep::Write, 1, 1, "Cannot write"}, {SaveStep::Flush, 0, 1, "Cannot write"},
        {SaveStep::Flush, 1, 1, "Cannot write"}, {SaveStep::Sync, 0, 1, "Cannot sync"},
        {SaveStep::Sync, 1, 1, "Cannot sync"},   {SaveStep::Close, 0, 1, "Cannot close"},
        {SaveStep::Close, 1, 1, "Cannot close"}, {SaveStep::Commit, 0, 1, "Cannot replace"},
        {SaveStep::Commit, 1, 1, "Cannot replace"},
        // Both files are in one directory: its sync comes once, named by the
        // first file.
        {SaveStep::SyncDirectory, 0, 1, "Cannot sync the directory of"},
    };
    // Before: both files there, only the first, or neither.
    const std::vector<std::map<std::string, std::string>> befores = { // short enough to be their own Summary
        {{"a.c", "old source\n"}, {"a.h", "old header\n"}},
        {{"a.c", "old source\n"}},
        {},
    };
    const std::string source(ByteStream::Capacity * 5 / 2, 's');
    const std::string header = "new header\n";
    const fs::path paths[] = {File("a.c"), File("a.h")};
    // The source fills several buffers, so it takes several writes.
    const FileToSave files[] = {{paths[0].string(), SaveMode::Text,
                                 [&](ByteStream& out) {
                                     for (size_t at = 0; at < source.size(); at += 1000)
                                         out.Write(std::string_view(source).substr(at, 1000));
                                 }},
                                Text(paths[1], header)};
    for (const bool refuseExchange : {false, true}) {
        for (const auto& before : befores) {
            if (refuseExchange && before.empty())
                continue; // nothing to swap: the same save either way
            for (const Case& c : cases) {
                SCOPED_TRACE("step " + std::to_string(int(c.step)) + " of file " + std::to_string(c.file) + ", time " +
                             std::to_string(c.nth) + ", " + std::to_string(before.size()) + " files before" +
                             (refuseExchange ? ", no swaps" : ""));
                for (const auto& entry : fs::directory_iterator(root))
                    fs::remove_all(entry.path());
                for (const auto& [name, bytes] : before)
                    WriteBytes(File(name), bytes);
                {
                    int seen = 0;
                    SetSaveFaultHook([&](SaveStep step, const std::string& path) {
                        if (step == SaveStep::Exchange)
                            return !refuseExchange;
                        return !(step == c.step && path == paths[c.file].string() && ++seen == c.nth);
                    });
                    const SaveResult result = SaveFiles(files);
                    SetSaveFaultHook({});
                    EXPECT_FALSE(result.ok);
                    EXPECT_EQ(result.failedPath, paths[c.file].string());
                    EXPECT_EQ(result.message.rfind(std::string(c.what) + " '" + paths[c.file].string() + "': ", 0), 0u)
                        << result.message;
                    EXPECT_EQ(Snapshot(root), before);
                }
                ASSERT_TRUE(SaveFiles(files).ok);
                EXPECT_EQ(Snapshot(root),
                          (std::map<std::string, std::string>{{"a.c", Summary(source)}, {"a.h", Summary(header)}}));
            }
        }
    }
}

// When both files were there, the first one's earlier file is kept aside
// until the second is in place. Removing it afterwards is tried again; a
// copy that stays does not fail the save but is named, still holding the
// earlier file.
TEST_F(SaveFilesTest, AnEarlierCopyThatCannotBeRemovedIsTriedAgainThenNamed)
{
    const FileToSave files[] = {Text(File("a.c"), "new source\n"), Text(File("a.h"), "new header\n")};
    for (const bool refuseExchange : {false, true})
        for (const int failures : {1, 2, 3, 100}) {
            SCOPED_TRACE(std::to_string(failures) + " failing removals" + (refuseExchange ? ", no swaps" : ""));
            for (const auto& entry : fs::directory_iterator(root))
                fs::remove_all(entry.path());
            WriteBytes(File("a.c"), "old source\n");
            WriteBytes(File("a.h"), "old header\n");
            int seen = 0;
            SetSaveFaultHook([&](SaveStep step, const std::string& path) {
                if (step == SaveStep::Exchange)
                    return !refuseExchange;
                return !(step == SaveStep::RemoveCopy && path == File("a.c").string() && ++seen <= failures);
            });
            const SaveResult result = SaveFiles(files);
            SetSaveFaultHook({});
            ASSERT_TRUE(result.ok) << result.message;
            std::map<std::string, std::string> expected{{"a.c", "new source\n"}, {"a.h", "new header\n"}};
            if (failures < 3) {
                EXPECT_TRUE(result.copiesLeft.empty());
            } else {
                ASSERT_EQ(result.copiesLeft.size(), 1u);
                const fs::path copy = result.copiesLeft[0];
                EXPECT_EQ(copy.parent_path(), root);
                EXPECT_EQ(copy.filename().string().rfind("a.c.old-", 0), 0u) << copy;
                expected[copy.filename().string()] = "old source\n";
            }
            EXPECT_EQ(Snapshot(root), expected);
        }
}

// Many earlier files are removed from several threads: each copy that
// cannot be removed is still tried again and named, in the order of the
// files, and every other copy goes. The hook below keeps no lock of its own.
TEST_F(SaveFilesTest, ManyEarlierCopiesAreRemovedEachTriedAgain)
{
    std::vector<FileToSave> files;
    std::map<std::string, std::string> expected;
    for (int i = 0; i < 64; ++i) {
        const std::string name = "f" + std::to_string(i) + ".c";
        WriteBytes(File(name), "old " + name);
        files.push_back(Text(File(name), "new " + name));
        expected[name] = "new " + name;
    }
    std::map<std::string, int> removals;
    SetSaveFaultHook([&](SaveStep step, const std::string& path) {
        if (step != SaveStep::RemoveCopy)
            return true;
        const int n = ++removals[path];
        return !(path == files[3].path || (path == files[50].path && n < 3) || (path == files[60].path && n < 4));
    });
    const SaveResult result = SaveFiles(files);
    SetSaveFaultHook({});
    ASSERT_TRUE(result.ok) << result.message;
    ASSERT_EQ(result.copiesLeft.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        const std::string name = k == 0 ? "f3.c" : "f60.c";
        const fs::path copy = result.copiesLeft[k];
        EXPECT_EQ(copy.filename().string().rfind(name + ".old-", 0), 0u) << copy;
        expected[copy.filename().string()] = "old " + name;
    }
    EXPECT_EQ(removals[files[3].path], 3);
    EXPECT_EQ(removals[files[50].path], 3);
    EXPECT_EQ(removals[files[60].path], 3);
    EXPECT_EQ(removals[files[0].path], 1);
    EXPECT_EQ(Snapshot(root), expected);
}

// A target reached through a symbolic link keeps the link, and a file keeps
// the permissions it had.
TEST_F(SaveFilesTest, LinksStayAndPermissionsAreKept)
{
    fs::create_directory(File("real"));
    WriteBytes(File("real/a.c"), "old");
    fs::permissions(File("real/a.c"), fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("real/a.c", File("a.c"));
    const FileToSave file = Text(File("a.c"), "new");
    ASSERT_TRUE(SaveFiles({&file, 1}).ok);
    EXPECT_TRUE(fs::is_symlink(File("a.c")));
    EXPECT_EQ(ReadBytes(File("real/a.c")), "new");
    EXPECT_EQ(fs::status(File("real/a.c")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Snapshot(File("real")).size(), 1u);
}

// A crash may come at any point of a save that succeeds. Just before each
// replacement and just before the directory sync, every name that matters
// holds complete bytes: a target not yet replaced its earlier file, a new
// file beside it the whole new bytes, and a target already replaced the new
// bytes with its earlier file kept aside, whole: under the new file's name
// where the file system swapped the two, under a name of its own where it
// refused to.
TEST_F(SaveFilesTest, ACrashBeforeAnyReplacementFindsEveryFileWhole)
{
    for (const bool refuseExchange : {false, true}) {
        SCOPED_TRACE(refuseExchange ? "no swaps" : "swaps");
        for (const auto& entry : fs::directory_iterator(root))
            fs::remove_all(entry.path());
        const std::string sources[] = {std::string(ByteStream::Capacity + 7, 'a'), "new b\n", "new c\n"};
        const std::string names[] = {"a.c", "b.h", "c.c"};
        WriteBytes(File("a.c"), "old a");
        WriteBytes(File("b.h"), "old b");
        std::vector<FileToSave> files;
        for (int i = 0; i < 3; ++i)
            files.push_back(Text(File(names[i]), sources[i], SaveMode::Binary));

        // What each name of the directory holds, sorted by kind: target, new
        // file ("saving") or kept-aside earlier file ("old").
        std::vector<std::map<std::string, std::vector<std::string>>> crashes;
        SetSaveFaultHook([&](SaveStep step, const std::string&) {
            if (step == SaveStep::Exchange)
                return !refuseExchange;
            if (step == SaveStep::Commit || step == SaveStep::SyncDirectory) {
                std::map<std::string, std::vector<std::string>> seen;
                for (const auto& entry : fs::directory_iterator(root)) {
                    const std::string name = entry.path().filename().string();
                    const size_t dot = name.find(".saving-") != std::string::npos ? name.find(".saving-")
                                                                                  : name.find(".old-");
                    const std::string kind = dot == std::string::npos ? "" : name.substr(dot + 1, name.find('-', dot) - dot - 1);
                    seen[name.substr(0, dot) + (kind.empty() ? "" : " " + kind)].push_back(Summary(ReadBytes(entry.path())));
                }
                crashes.push_back(seen);
            }
            return true;
        });
        const SaveResult result = SaveFiles(files);
        SetSaveFaultHook({});
        ASSERT_TRUE(result.ok) << result.message;

        using Names = std::map<std::string, std::vector<std::string>>;
        const std::string a = Summary(sources[0]);
        const std::vector<Names> swapped = {
            {{"a.c", {"old a"}}, {"b.h", {"old b"}}, {"a.c saving", {a}}, {"b.h saving", {"new b\n"}}, {"c.c saving", {"new c\n"}}},
            {{"a.c", {a}}, {"a.c saving", {"old a"}}, {"b.h", {"old b"}}, {"b.h saving", {"new b\n"}}, {"c.c saving", {"new c\n"}}},
            {{"a.c", {a}}, {"a.c saving", {"old a"}}, {"b.h", {"new b\n"}}, {"b.h saving", {"old b"}}, {"c.c saving", {"new c\n"}}},
            {{"a.c", {a}}, {"a.c saving", {"old a"}}, {"b.h", {"new b\n"}}, {"b.h saving", {"old b"}}, {"c.c", {"new c\n"}}},
        };
        const std::vector<Names> keptAside = {
            {{"a.c", {"old a"}}, {"b.h", {"old b"}}, {"a.c saving", {a}}, {"b.h saving", {"new b\n"}}, {"c.c saving", {"new c\n"}},
             {"a.c old", {"old a"}}},
            {{"a.c", {a}}, {"b.h", {"old b"}}, {"b.h saving", {"new b\n"}}, {"c.c saving", {"new c\n"}}, {"a.c old", {"old a"}},
             {"b.h old", {"old b"}}},
            {{"a.c", {a}}, {"b.h", {"new b\n"}}, {"c.c saving", {"new c\n"}}, {"a.c old", {"old a"}}, {"b.h old", {"old b"}}},
            {{"a.c", {a}}, {"b.h", {"new b\n"}}, {"c.c", {"new c\n"}}, {"a.c old", {"old a"}}, {"b.h old", {"old b"}}},
        };
        EXPECT_EQ(crashes, refuseExchange ? keptAside : swapped);
        EXPECT_EQ(Snapshot(root),
                  (std::map<std::string, std::string>{{"a.c", a}, {"b.h", "new b\n"}, {"c.c", "new c\n"}}));
    }
}

// Files in two directories: the second directory's sync failing puts the
// first directory's file back as well.
TEST_F(SaveFilesTest, AFailedSyncOfTheSecondDirectoryPutsBothBack)
{
    fs::create_directory(File("src"));
    fs::create_directory(File("include"));
    WriteBytes(File("src/a.c"), "old source");
    const FileToSave files[] = {Text(File("src/a.c"), "new source"), Text(File("include/a.h"), "new header")};
    {
        const SaveFault fault(SaveStep::SyncDirectory, File("include/a.h").string());
        const SaveResult result = SaveFiles(files);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message.rfind("Cannot sync the directory of '" + File("include/a.h").string() + "': ", 0), 0u);
    }
    EXPECT_EQ(Snapshot(File("src")), (std::map<std::string, std::string>{{"a.c", "old source"}}));
    EXPECT_TRUE(fs::is_empty(File("include")));
    ASSERT_TRUE(SaveFiles(files).ok);
    EXPECT_EQ(ReadBytes(File("include/a.h")), "new header");
}

// Two entries reaching one file, its name and a link to it, in a save whose
// directory sync fails: the file gets back the bytes it had before both, with
// the swap and with the file system refusing it.
TEST_F(SaveFilesTest, AFailedSaveGivesAFileNamedTwiceItsEarlierBytes)
{
    for (const bool refuseSwap : {false, true}) {
        SCOPED_TRACE(refuseSwap);
        fs::remove_all(File("d"));
        fs::create_directory(File("d"));
        WriteBytes(File("d/a.c"), "old");
        fs::create_symlink("a.c", File("d/link.c"));
        const FileToSave files[] = {Text(File("d/a.c"), "first"), Text(File("d/link.c"), "second")};
        SetSaveFaultHook([refuseSwap](SaveStep step, const std::string&) {
            return !(step == SaveStep::SyncDirectory || (refuseSwap && step == SaveStep::Exchange));
        });
        EXPECT_FALSE(SaveFiles(files).ok);
        SetSaveFaultHook({});
        EXPECT_EQ(ReadBytes(File("d/a.c")), "old");
        EXPECT_TRUE(fs::is_symlink(File("d/link.c")));
        EXPECT_EQ(Snapshot(File("d")).size(), 2u) << "nothing left behind";
    }
}

// A batch large enough to be flushed by one file-system sync (its files
// written back from the moment each is written): a write after the first
// files, that sync, any file's own check after it and the directory sync
// failing each leave every target as it was; a batch one file smaller syncs
// each file on its own.
TEST_F(SaveFilesTest, ALargeBatchIsFlushedByOneFileSystemSync)
{
    std::vector<FileToSave> files;
    std::map<std::string, std::string> before, after;
    for (size_t i = 0; i < FileSystemSyncBatch; ++i) {
        const std::string name = "f" + std::to_string(i) + ".c";
        files.push_back(Text(File(name), "new " + name));
        after[name] = "new " + name;
        if (i % 2 == 0) {
            before[name] = "old " + name;
            WriteBytes(File(name), before[name]);
        }
    }
    const std::string first = files.front().path, last = files.back().path;
    const struct {
        SaveStep step;
        std::string path;
        const char* what;
    } cases[] = {
        {SaveStep::Write, last, "Cannot write"},
        {SaveStep::SyncFileSystem, first, "Cannot sync"},
        {SaveStep::Sync, last, "Cannot sync"},
        {SaveStep::SyncDirectory, first, "Cannot sync the directory of"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("step " + std::to_string(int(c.step)));
        const SaveFault fault(c.step, c.path);
        const SaveResult result = SaveFiles(files);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message.rfind(std::string(c.what) + " '" + c.path + "': ", 0), 0u) << result.message;
        EXPECT_EQ(Snapshot(root), before);
    }

    int fileSystemSyncs = 0;
    SetSaveFaultHook([&](SaveStep step, const std::string&) {
        fileSystemSyncs += step == SaveStep::SyncFileSystem;
        return true;
    });
    const bool saved = SaveFiles(files).ok;
    const bool smallerSaved = SaveFiles(std::span(files).first(FileSystemSyncBatch - 1)).ok;
    SetSaveFaultHook({});
    EXPECT_TRUE(saved);
    EXPECT_TRUE(smallerSaved);
    EXPECT_EQ(fileSystemSyncs, 1);
    EXPECT_EQ(Snapshot(root), after);
}
