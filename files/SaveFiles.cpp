#include "files/SaveFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

#ifdef Q_OS_WIN
#include <io.h>
#else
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

/// One file of a save on its way: its target, the new file written beside
/// it and, while the targets are being replaced, its earlier file.
struct Staged {
    const FileToSave* file = nullptr;
    fs::path target;
    bool existed = false;
    fs::path temp;   ///< empty once renamed or removed
    fs::path backup; ///< empty unless the earlier file is kept aside
    bool committed = false;
};

SaveResult Failure(const std::string& path, const std::string& what, const std::string& why)
{
    return {false, path, what + " '" + path + "': " + why};
}

std::string Reason(const QFile& file) { return file.errorString().toStdString(); }

// The file a path names, links followed.
fs::path ResolveLinks(const fs::path& path)
{
    fs::path target = path;
    std::error_code ec;
    for (int depth = 0; depth < 40 && fs::is_symlink(target, ec); ++depth) {
        const fs::path next = fs::read_symlink(target, ec);
        if (ec)
            break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

// A new name beside target: its own name, a tag and six random characters.
fs::path Sibling(const fs::path& target, const char* tag)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = target.filename().string() + "." + tag + "-";
    for (int i = 0; i < 6; ++i)
        name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
    return target.parent_path() / name;
}

int SyncToDisk(int handle)
{
#if defined(Q_OS_WIN)
    return _commit(handle);
#elif defined(Q_OS_LINUX)
    return fdatasync(handle);
#else
    return fsync(handle);
#endif
}

// Writes one file of a save into a new file beside its target: open, every
// write, flush, sync and close, each checked. On failure the caller removes
// what was made.
SaveResult WriteStaged(Staged& s)
{
    const std::string& path = s.file->path;
    std::error_code ec;
    const fs::file_status status = fs::status(s.target, ec);
    s.existed = fs::exists(status);
    if (Injected(SaveStep::Open, path))
        return Failure(path, "Cannot create", kInjectedFault);
    if (s.existed && !fs::is_regular_file(status))
        return Failure(path, "Cannot create", fs::is_directory(status) ? "it is a directory" : "it is not a regular file");
    // A file the user may not write stays as it is, though its directory
    // would let a new one take its place.
    if (s.existed && !QFileInfo(QString::fromStdString(s.target.string())).isWritable())
        return Failure(path, "Cannot create", "Permission denied");

    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered;
    if (s.file->mode == SaveMode::Text)
        mode |= QIODevice::Text;
    QFile out;
    for (int attempt = 0;; ++attempt) {
        s.temp = Sibling(s.target, "saving");
        out.setFileName(QString::fromStdString(s.temp.string()));
        if (out.open(mode))
            break;
        const bool taken = fs::exists(fs::symlink_status(s.temp, ec));
        s.temp.clear();
        if (!taken || attempt == 99)
            return Failure(path, "Cannot create", Reason(out));
    }
    if (s.existed)
        fs::permissions(s.temp, status.permissions(), ec); // as the earlier file had them, where the system lets us

    std::string writeError;
    ByteStream stream([&](std::string_view bytes) {
        const qint64 size = qint64(bytes.size());
        const bool fault = Injected(SaveStep::Write, path);
        const qint64 written = out.write(bytes.data(), fault ? size / 2 : size);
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
    if (Injected(SaveStep::Flush, path))
        return Failure(path, "Cannot write", kInjectedFault);
    if (!out.flush())
        return Failure(path, "Cannot write", Reason(out));
    // The data must be on the disk before the file takes the old one's
    // place: a failure here is the last chance to keep the earlier file.
    if (Injected(SaveStep::Sync, path))
        return Failure(path, "Cannot sync", kInjectedFault);
    if (SyncToDisk(out.handle()) != 0)
        return Failure(path, "Cannot sync", std::generic_category().message(errno));
    const bool closeFault = Injected(SaveStep::Close, path);
    out.close();
    if (closeFault)
        return Failure(path, "Cannot close", kInjectedFault);
    if (out.error() != QFileDevice::NoError)
        return Failure(path, "Cannot close", Reason(out));
    return {};
}

// Keeps the earlier file of a target under a second name, so that it can be
// put back if a later file of the save cannot replace its own.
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

// Removes what the save made and did not use.
void Discard(std::vector<Staged>& staged)
{
    std::error_code ec;
    for (Staged& s : staged) {
        if (!s.temp.empty())
            fs::remove(s.temp, ec);
        if (!s.backup.empty())
            fs::remove(s.backup, ec);
        s.temp.clear();
        s.backup.clear();
    }
}

// Removes the earlier files kept aside by a save that succeeded. Each is
// tried again after a moment (a virus scanner or an indexer may hold it);
// what stays is named in the result, so that the user can remove it.
void RemoveCopies(std::vector<Staged>& staged, SaveResult& result)
{
    constexpr int kAttempts = 3;
    for (Staged& s : staged) {
        if (s.backup.empty())
            continue;
        for (int attempt = 1;; ++attempt) {
            std::error_code ec;
            if (!Injected(SaveStep::RemoveCopy, s.file->path)) {
                fs::remove(s.backup, ec);
                if (!ec)
                    break;
            }
            if (attempt == kAttempts) {
                result.copiesLeft.push_back(s.backup.string());
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        s.backup.clear();
    }
}

// Undoes a save that failed while replacing its targets: the targets
// already replaced get their earlier files back, or go again if they did
// not exist.
SaveResult RollBack(std::vector<Staged>& staged, SaveResult failure)
{
    std::error_code ec;
    for (Staged& s : staged) {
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
    for (size_t i = 0; i < files.size(); ++i) {
        staged[i].file = &files[i];
        staged[i].target = ResolveLinks(fs::path(files[i].path));
        const SaveResult written = WriteStaged(staged[i]);
        if (!written.ok) {
            Discard(staged);
            return written;
        }
    }
    for (size_t i = 0; i < staged.size(); ++i) {
        Staged& s = staged[i];
        const std::string& path = s.file->path;
        // Only a replacement that a later file could still need undone
        // keeps the earlier file aside.
        if (s.existed && i + 1 < staged.size()) {
            const SaveResult kept = KeepAside(s);
            if (!kept.ok)
                return RollBack(staged, kept);
        }
        if (Injected(SaveStep::Commit, path))
            return RollBack(staged, Failure(path, "Cannot replace", kInjectedFault));
        std::error_code ec;
        fs::rename(s.temp, s.target, ec);
        if (ec)
            return RollBack(staged, Failure(path, "Cannot replace", ec.message()));
        s.temp.clear();
        s.committed = true;
    }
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
