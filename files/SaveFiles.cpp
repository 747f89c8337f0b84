#include "files/SaveFiles.h"

#include "files/NewFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <condition_variable>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// ByteStream

ByteStream::ByteStream(std::function<bool(std::string_view bytes)> drain)
    : drain_(std::move(drain)), buffer_(std::make_unique_for_overwrite<char[]>(Capacity))
{
}

void ByteStream::Write(std::string_view bytes)
{
    if (failed_)
        return;
    // A block larger than the buffer goes on as it is, without a copy.
    if (used_ == 0 && bytes.size() >= Capacity) {
        failed_ = !drain_(bytes);
        return;
    }
    while (!bytes.empty()) {
        if (used_ == Capacity)
            Drain();
        const size_t n = std::min(bytes.size(), Capacity - used_);
        std::memcpy(buffer_.get() + used_, bytes.data(), n);
        used_ += n;
        bytes.remove_prefix(n);
    }
}

bool ByteStream::Finish()
{
    Drain();
    return !failed_;
}

void ByteStream::Drain()
{
    // After a failure the buffer keeps being reused and its bytes dropped.
    if (!failed_ && used_ > 0)
        failed_ = !drain_({buffer_.get(), used_});
    used_ = 0;
}

// ---------------------------------------------------------------------------
// SaveFiles

namespace {

std::function<bool(SaveStep, const std::string&)>& FaultHook()
{
    static std::function<bool(SaveStep, const std::string&)> hook;
    return hook;
}

bool Injected(SaveStep step, const std::string& path)
{
    const auto& hook = FaultHook();
    return hook && !hook(step, path);
}

const std::string kInjectedFault = "Input/output error (injected fault)";

/// A directory that receives files of a save, open so that it can be synced
/// once its new entries are in.
struct Directory {
    fs::path path;
    const std::string* firstFile = nullptr; ///< the save's first file there, named in errors
    int handle = -1;
    bool synced = false;          ///< its file system is synced as a whole
    bool exchangeRefused = false; ///< its file system cannot swap two names
    Directory() = default;
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;
    ~Directory()
    {
#ifndef _WIN32
        if (handle >= 0)
            ::close(handle);
#endif
    }
};

/// One file of a save on its way: its target, the new file written beside
/// it and, while the targets are being replaced, its earlier file.
struct Staged {
    const FileToSave* file = nullptr;
    Directory* dir = nullptr;
    fs::path target;
    fs::file_status status; ///< of the target, before the save
    bool existed = false;
    fs::path temp;   ///< empty once renamed or removed
    std::unique_ptr<NewFile> out; ///< the new file, open until the batch is on the disk
    fs::path backup; ///< empty unless the earlier file is kept aside (under the new file's name after a swap)
    bool committed = false;
    bool swapped = false; ///< the earlier file was kept aside by a swap
};

SaveResult Failure(const std::string& path, const std::string& what, const std::string& why)
{
    return {false, path, what + " '" + path + "': " + why};
}

std::string Reason(const NewFile& file) { return file.Error(); }

std::string ErrnoText() { return std::generic_category().message(errno); }

// The file a path names, links followed, and what it is: one look at each
// name on the way.
fs::path ResolveLinks(const fs::path& path, fs::file_status& status)
{
    fs::path target = path;
    std::error_code ec;
    status = fs::symlink_status(target, ec);
    for (int depth = 0; depth < 40 && fs::is_symlink(status); ++depth) {
        const fs::path next = fs::read_symlink(target, ec);
        if (ec)
            break;
        target = next.is_absolute() ? next : target.parent_path() / next;
        status = fs::symlink_status(target, ec);
    }
    if (fs::is_symlink(status)) // a link that cannot be read, or too deep a chain: as the system sees it
        status = fs::status(target, ec);
    return target;
}

// A new name beside target: its own name, a tag and six random characters.
fs::path Sibling(const fs::path& target, const char* tag)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> letter(0, sizeof kLetters - 2);
    std::string name = target.filename().string() + "." + tag + "-";
    for (int i = 0; i < 6; ++i)
        name += kLetters[letter(random)];
    return target.parent_path() / name;
}

// Writes one file of a save into a new file beside its target: open, every
// write and the flush, each checked; the file stays open for the batch's
// sync. On failure the caller removes what was made.
SaveResult WriteStaged(Staged& s)
{
    const std::string& path = s.file->path;
    std::error_code ec;
    const fs::file_status& status = s.status;
    s.existed = fs::exists(status);
    if (Injected(SaveStep::Open, path))
        return Failure(path, "Cannot create", kInjectedFault);
    if (s.existed && !fs::is_regular_file(status))
        return Failure(path, "Cannot create", fs::is_directory(status) ? "it is a directory" : "it is not a regular file");
    // A file the user may not write stays as it is, though its directory
    // would let a new one take its place.
    if (s.existed && ::access(s.target.c_str(), W_OK) != 0)
        return Failure(path, "Cannot create", "Permission denied");

    s.out = std::make_unique<NewFile>();
    NewFile& out = *s.out;
    for (int attempt = 0;; ++attempt) {
        s.temp = Sibling(s.target, "saving");
        if (out.Create(s.temp.string()))
            break;
        const bool taken = fs::exists(fs::symlink_status(s.temp, ec));
        s.temp.clear();
        if (!taken || attempt == 99)
            return Failure(path, "Cannot create", Reason(out));
    }
    // As the earlier file had them, where the system lets us.
    if (s.existed) {
#ifdef _WIN32
        fs::permissions(s.temp, status.permissions(), ec);
#else
        (void)fchmod(out.Handle(), mode_t(status.permissions() & fs::perms::mask));
#endif
    }

    std::string writeError;
    ByteStream stream([&](std::string_view bytes) {
        const int64_t size = int64_t(bytes.size());
        const bool fault = Injected(SaveStep::Write, path);
        const int64_t written = out.Write(bytes.data(), fault ? size / 2 : size);
        if (!fault && written == size)
            return true;
        writeError = fault ? kInjectedFault
                     : written < 0 ? Reason(out)
                                   : "only " + std::to_string(written) + " of " + std::to_string(size) +
                                         " bytes were written";
        return false;
    });
    // A writer that throws (out of memory, say) fails the save like a failed
    // write: the caller then removes what was made.
    try {
        s.file->write(stream);
    } catch (const std::exception& e) {
        return Failure(path, "Cannot write", e.what());
    }
    if (!stream.Finish())
        return Failure(path, "Cannot write", writeError);
    // The writes go straight to the system, so no bytes wait here to be
    // flushed; the step stays one the fault table can fail.
    if (Injected(SaveStep::Flush, path))
        return Failure(path, "Cannot write", kInjectedFault);
    return {};
}

// Opens the directory of a file of the save, the first time one of its files
// is staged. A directory that cannot be opened is not refused here: creating
// the file in it has said whether it can take the file, and syncing it later
// reports the failure.
Directory& DirectoryOf(std::vector<std::unique_ptr<Directory>>& directories, const Staged& s)
{
    fs::path dir = s.target.parent_path();
    if (dir.empty())
        dir = ".";
    for (auto& d : directories)
        if (d->path == dir)
            return *d;
    auto d = std::make_unique<Directory>();
    d->path = dir;
    d->firstFile = &s.file->path;
#ifndef _WIN32
    d->handle = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
    directories.push_back(std::move(d));
    return *directories.back();
}

// Brings every staged file to stable storage. On Linux a batch of
// FileSystemSyncBatch files or more is flushed by one sync of each file
// system, with one journal commit and one device cache flush, where a sync of
// each file would cost one of each per file; each file's own write-back is
// then checked, so that an error in it is reported however old the kernel.
// A smaller batch, and every batch elsewhere, syncs each file on its own: a
// file-system sync also waits for what other programs have written, which a
// save of a file or two should not. Then the files are closed, each close
// checked.
SaveResult SyncBatch(std::vector<Staged>& staged, const std::vector<std::unique_ptr<Directory>>& directories)
{
#ifdef __linux__
    std::vector<dev_t> synced;
    for (const auto& d : directories) {
        if (staged.size() < FileSystemSyncBatch)
            break;
        struct stat info {};
        if (d->handle < 0 || fstat(d->handle, &info) != 0)
            continue; // its files' own checks below still sync them
        if (std::find(synced.begin(), synced.end(), info.st_dev) == synced.end()) {
            if (Injected(SaveStep::SyncFileSystem, *d->firstFile))
                return Failure(*d->firstFile, "Cannot sync", kInjectedFault);
            if (syncfs(d->handle) != 0)
                return Failure(*d->firstFile, "Cannot sync", ErrnoText());
            synced.push_back(info.st_dev);
        }
        d->synced = true; // a file is on the file system of its directory
    }
#endif
    for (Staged& s : staged) {
        const std::string& path = s.file->path;
        if (Injected(SaveStep::Sync, path))
            return Failure(path, "Cannot sync", kInjectedFault);
#if defined(_WIN32)
        const int failed = _commit(s.out->Handle());
#elif defined(__linux__)
        // Waits for what the file-system sync has not written yet and
        // reports any write-back error of this file since it was opened.
        const int failed = sync_file_range(s.out->Handle(), 0, 0,
                                           SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                               SYNC_FILE_RANGE_WAIT_AFTER);
        // A small batch, or a directory that could not be opened, left the
        // file system unsynced: the file is synced on its own.
        if (!failed && !s.dir->synced && fdatasync(s.out->Handle()) != 0)
            return Failure(path, "Cannot sync", ErrnoText());
#else
        const int failed = fsync(s.out->Handle());
#endif
        if (failed != 0)
            return Failure(path, "Cannot sync", ErrnoText());
    }
    for (Staged& s : staged) {
        const std::string& path = s.file->path;
        const bool closeFault = Injected(SaveStep::Close, path);
        const bool closed = s.out->Close();
        if (closeFault)
            return Failure(path, "Cannot close", kInjectedFault);
        if (!closed)
            return Failure(path, "Cannot close", Reason(*s.out));
    }
    return {};
}

// Makes the new entries of every directory of the save durable, so that a
// crash after the save cannot bring the earlier files back.
SaveResult SyncDirectories(const std::vector<std::unique_ptr<Directory>>& directories)
{
    for (const auto& d : directories) {
        if (Injected(SaveStep::SyncDirectory, *d->firstFile))
            return Failure(*d->firstFile, "Cannot sync the directory of", kInjectedFault);
#ifndef _WIN32
        if (d->handle < 0)
            return Failure(*d->firstFile, "Cannot sync the directory of", "it cannot be opened for reading");
        if (fsync(d->handle) != 0)
            return Failure(*d->firstFile, "Cannot sync the directory of", ErrnoText());
#endif
    }
    return {};
}

// Keeps the earlier file of a target under a second name, so that it can be
// put back if a later replacement or a directory sync fails.
SaveResult KeepAside(Staged& s)
{
    std::error_code ec;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path backup = Sibling(s.target, "old");
        fs::create_hard_link(s.target, backup, ec);
        if (ec && ec != std::errc::file_exists) {
            // Where the file system has no hard links, a copy serves.
            fs::copy_file(s.target, backup, ec);
            if (ec && ec != std::errc::file_exists)
                fs::remove(backup, ec);
        }
        if (ec == std::errc::file_exists)
            continue;
        if (ec)
            break;
        s.backup = backup;
        return {};
    }
    return Failure(s.file->path, "Cannot keep a copy of", ec ? ec.message() : "no free name for it");
}

// Puts a new file in its target's place. Where the file system can, the
// two swap names in one call, so that the new file's name then holds the
// earlier file, kept aside; where it cannot, the earlier file is first kept
// aside under a second name, then the new one renamed over it.
SaveResult Replace(Staged& s)
{
    const std::string& path = s.file->path;
#ifdef __linux__
    // A file system that cannot swap says so for any file: the rest of its
    // directory then goes the other way at once.
    if (s.existed && !s.dir->exchangeRefused) {
        if (Injected(SaveStep::Exchange, path)) {
            s.dir->exchangeRefused = true;
        } else {
            if (Injected(SaveStep::Commit, path))
                return Failure(path, "Cannot replace", kInjectedFault);
            if (renameat2(AT_FDCWD, s.temp.c_str(), AT_FDCWD, s.target.c_str(), RENAME_EXCHANGE) == 0) {
                s.backup = s.temp;
                s.temp.clear();
                s.swapped = true;
                s.committed = true;
                return {};
            }
            // EPERM too: a sandbox's system-call filter may refuse calls it
            // does not know that way; a real refusal fails the fallback.
            if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EPERM)
                return Failure(path, "Cannot replace", ErrnoText());
            s.dir->exchangeRefused = true;
        }
    }
#endif
    if (s.existed) {
        const SaveResult kept = KeepAside(s);
        if (!kept.ok)
            return kept;
    }
    if (Injected(SaveStep::Commit, path))
        return Failure(path, "Cannot replace", kInjectedFault);
    std::error_code ec;
    fs::rename(s.temp, s.target, ec);
    if (ec)
        return Failure(path, "Cannot replace", ec.message());
    s.temp.clear();
    s.committed = true;
    return {};
}

#ifdef __linux__
// Starts writing back each file of a large batch as soon as it is written,
// from a thread of its own, so that the disk works while the next files are
// made and the batch's sync has less left to wait for. Only a start: the
// sync waits for every file and checks it. Stopped before any file closes.
class EarlyWriteBack {
public:
    explicit EarlyWriteBack(bool wanted)
    {
        if (!wanted)
            return;
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            // The batch's sync writes everything back itself.
        }
    }
    ~EarlyWriteBack() { Stop(); }
    EarlyWriteBack(const EarlyWriteBack&) = delete;
    EarlyWriteBack& operator=(const EarlyWriteBack&) = delete;

    void Add(int handle)
    {
        if (!thread_.joinable())
            return;
        {
            const std::lock_guard lock(mutex_);
            handles_.push_back(handle);
        }
        wake_.notify_one();
    }

    void Stop()
    {
        if (!thread_.joinable())
            return;
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

private:
    void Run()
    {
        std::unique_lock lock(mutex_);
        for (size_t done = 0;;) {
            wake_.wait(lock, [&] { return stopping_ || done < handles_.size(); });
            if (stopping_)
                return;
            const int handle = handles_[done++];
            lock.unlock();
            (void)sync_file_range(handle, 0, 0, SYNC_FILE_RANGE_WRITE);
            lock.lock();
        }
    }

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<int> handles_;
    bool stopping_ = false;
};
#endif

// Removes what the save made and did not use.
void Discard(std::vector<Staged>& staged)
{
    std::error_code ec;
    for (Staged& s : staged) {
        s.out.reset(); // closed first: some systems remove no open file
        if (!s.temp.empty())
            fs::remove(s.temp, ec);
        if (!s.backup.empty())
            fs::remove(s.backup, ec);
        s.temp.clear();
        s.backup.clear();
    }
}

#ifdef __linux__
// An earlier file kept aside by a swap is under the new file's name; one
// that stays gets a name that says what it holds, where the system lets us.
fs::path NamedAsEarlier(const Staged& s)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path old = Sibling(s.target, "old");
        if (renameat2(AT_FDCWD, s.backup.c_str(), AT_FDCWD, old.c_str(), RENAME_NOREPLACE) == 0)
            return old;
        if (errno != EEXIST)
            break;
    }
    return s.backup;
}
#endif

// Removes the earlier files kept aside by a save that succeeded. Each is
// tried again after a moment (a virus scanner or an indexer may hold it);
// what stays is named in the result, so that the user can remove it. Many
// are removed from a few threads: removing a file waits for the disk to
// release its blocks, and those waits overlap. The fault hook is asked
// under a lock, one thread at a time.
void RemoveCopies(std::vector<Staged>& staged, SaveResult& result)
{
    constexpr int kAttempts = 3;
    constexpr size_t kCopiesPerThread = 16;
    constexpr size_t kThreads = 8;
    std::vector<Staged*> copies;
    for (Staged& s : staged)
        if (!s.backup.empty())
            copies.push_back(&s);
    std::vector<char> left(copies.size(), 0);
    std::mutex hookLock;
    std::atomic<size_t> next = 0;
    const auto remove = [&] {
        for (size_t i; (i = next++) < copies.size();) {
            const fs::path& backup = copies[i]->backup;
            for (int attempt = 1;; ++attempt) {
                bool fault;
                {
                    const std::lock_guard lock(hookLock);
                    fault = Injected(SaveStep::RemoveCopy, copies[i]->file->path);
                }
                std::error_code ec;
                if (!fault && (fs::remove(backup, ec), !ec))
                    break;
                if (attempt == kAttempts) {
                    left[i] = 1;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    };
    std::vector<std::thread> helpers;
    for (size_t n = 1; n < std::min(kThreads, copies.size() / kCopiesPerThread); ++n) {
        try {
            helpers.emplace_back(remove);
        } catch (const std::system_error&) {
            break; // fewer threads do the same work
        }
    }
    remove();
    for (std::thread& t : helpers)
        t.join();
    for (size_t i = 0; i < copies.size(); ++i) {
        Staged& s = *copies[i];
        if (left[i]) {
#ifdef __linux__
            result.copiesLeft.push_back(s.swapped ? NamedAsEarlier(s).string() : s.backup.string());
#else
            result.copiesLeft.push_back(s.backup.string());
#endif
        }
        s.backup.clear();
    }
}

// Undoes a save that failed while replacing its targets: the targets
// already replaced get their earlier files back, or go again if they did
// not exist. Last replaced first, so that two entries reaching one file
// (a name and a link to it) leave it with the bytes it had before both.
SaveResult RollBack(std::vector<Staged>& staged, SaveResult failure)
{
    std::error_code ec;
    for (auto it = staged.rbegin(); it != staged.rend(); ++it) {
        Staged& s = *it;
        if (!s.committed)
            continue;
        if (!s.existed) {
            fs::remove(s.target, ec);
        } else if (!s.backup.empty()) {
            fs::rename(s.backup, s.target, ec);
            if (ec)
                failure.message += "; the earlier '" + s.file->path + "' is kept as '" + s.backup.string() + "'";
            s.backup.clear();
        }
        s.committed = false;
    }
    Discard(staged);
    return failure;
}

} // namespace

SaveResult SaveFiles(std::span<const FileToSave> files)
{
    std::vector<Staged> staged(files.size());
    std::vector<std::unique_ptr<Directory>> directories;
    {
#ifdef __linux__
        EarlyWriteBack writeBack(files.size() >= FileSystemSyncBatch);
#endif
        for (size_t i = 0; i < files.size(); ++i) {
            staged[i].file = &files[i];
            staged[i].target = ResolveLinks(fs::path(files[i].path), staged[i].status);
            staged[i].dir = &DirectoryOf(directories, staged[i]);
            const SaveResult written = WriteStaged(staged[i]);
            if (!written.ok) {
#ifdef __linux__
                writeBack.Stop();
#endif
                Discard(staged);
                return written;
            }
#ifdef __linux__
            writeBack.Add(staged[i].out->Handle());
#endif
        }
    }
    if (const SaveResult synced = SyncBatch(staged, directories); !synced.ok) {
        Discard(staged);
        return synced;
    }
    // Every earlier file is kept aside until the directories are synced: a
    // replacement is undone as long as its entry may not be on the disk.
    for (Staged& s : staged) {
        if (const SaveResult replaced = Replace(s); !replaced.ok)
            return RollBack(staged, replaced);
    }
    if (const SaveResult synced = SyncDirectories(directories); !synced.ok)
        return RollBack(staged, synced);
    SaveResult saved;
    RemoveCopies(staged, saved);
    return saved;
}

void SetSaveFaultHook(std::function<bool(SaveStep step, const std::string& path)> hook)
{
    FaultHook() = std::move(hook);
}

FileToSave WholeFile(std::string path, SaveMode mode, std::string_view bytes)
{
    return {std::move(path), mode, [bytes](ByteStream& out) { out.Write(bytes); }};
}
