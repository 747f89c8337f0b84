#pragma once

#include <cassert>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// How a saved file's bytes reach the disk: exactly as given, or in text
/// mode, where each "\n" becomes the platform's line end.
enum class SaveMode { Binary, Text };

/// Bytes on their way into a file, gathered in a fixed buffer that is handed
/// to a drain whenever it fills, so that writing a file of any size costs the
/// same memory. Once the drain has failed, further bytes are dropped.
class ByteStream {
public:
    /// Writes of a megabyte cost the file system about what one write of the
    /// whole file does; smaller ones cost measurably more.
    static constexpr size_t Capacity = 1024 * 1024;

    /// drain takes each full buffer, and the rest at Finish; false stops the
    /// stream.
    explicit ByteStream(std::function<bool(std::string_view bytes)> drain);

    void Write(std::string_view bytes);
    /// Room for n contiguous bytes (n at most Capacity), for text laid down
    /// in place: fill some of them from the pointer returned, then pass the
    /// end of what was filled to Advance.
    char* Room(size_t n)
    {
        assert(n <= Capacity);
        if (Capacity - used_ < n)
            Drain();
        return buffer_.get() + used_;
    }
    void Advance(const char* end) { used_ = size_t(end - buffer_.get()); }
    /// Hands the rest to the drain; false when any hand-over failed.
    bool Finish();

private:
    void Drain();

    std::function<bool(std::string_view)> drain_;
    std::unique_ptr<char[]> buffer_;
    size_t used_ = 0;
    bool failed_ = false;
};

/// One file of a save: where it goes, its mode, and what writes its bytes
/// (once per attempt, in as many pieces as it likes).
struct FileToSave {
    std::string path;
    SaveMode mode = SaveMode::Text;
    std::function<void(ByteStream& out)> write;
};

/// A file of a save whose bytes are all at hand: written as they are.
FileToSave WholeFile(std::string path, SaveMode mode, std::string_view bytes);

/// What became of a save: ok, or the file that failed and why.
struct SaveResult {
    bool ok = true;
    std::string failedPath;
    /// Names the file and the reason, e.g. "Cannot write '/x/a.c': No space left on device".
    std::string message;
    /// After a save that succeeded: the earlier files kept aside during it
    /// that could not be removed afterwards, each still beside its target.
    std::vector<std::string> copiesLeft;
};

/// Saves files all or nothing. Each is written to a new file beside its
/// target and flushed, every step checked; then the batch goes to stable
/// storage (a large one at once: one sync of each file system the files are
/// on, and a check of each file's write-back), and only when every file is
/// complete on the disk do they replace their targets, one after the other,
/// and the directories touched are synced, so that the replacements survive
/// a crash too. If a replacement or a directory sync fails, the targets already
/// replaced get their earlier files back (one that did not exist is removed
/// again). After any failure every target is as it was and no file of the
/// save is left behind. Where the file system can, a new file and its
/// target swap names in one step, and the earlier file is kept aside under
/// the new file's name; elsewhere it gets a second name first. After a
/// success an earlier file kept aside that cannot be removed, even when
/// tried again, is named in copiesLeft. A
/// target that is a symbolic link keeps the link: the file it points to is
/// replaced.
SaveResult SaveFiles(std::span<const FileToSave> files);

/// From this many files on, a save is brought to the disk by one sync of
/// each file system instead of a sync of each file.
constexpr size_t FileSystemSyncBatch = 4;

/// The steps of a save. Open, Write, Flush, Sync, Close and Commit come for
/// every file, and RemoveCopy removes its earlier file kept aside once every
/// target is replaced; SyncFileSystem comes once for each file system of a
/// save of FileSystemSyncBatch files or more, and SyncDirectory once for each
/// directory, both with the path of the save's first file there. Exchange
/// comes before the Commit of a target that exists, on a system whose file
/// systems can swap two names in one step, until one of them refuses.
enum class SaveStep { Open, Write, Flush, Sync, Close, Commit, RemoveCopy, SyncFileSystem, SyncDirectory, Exchange };

/// Test seam: while a hook is set it is asked before each step with the
/// file's path, and false makes the step fail as a failing system call would
/// (a write then writes half its bytes; an exchange is refused as by a file
/// system that cannot swap names, and the save keeps the earlier file aside
/// the other way). An empty hook removes it. RemoveCopy may be asked from
/// several threads, one at a time.
void SetSaveFaultHook(std::function<bool(SaveStep step, const std::string& path)> hook);
