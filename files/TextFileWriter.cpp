/*
 * Writes a batch of texts in two passes: the first stages each one in its own QSaveFile, the
 * second commits them in order, and the first failure ends the work with Qt's reason in the
 * result.
 */
#include "files/TextFileWriter.h"

#include <QSaveFile>
#include <QString>
#include <memory>
#include <vector>

namespace {

WriteResult Failure(const std::string& path, const char* what, const QSaveFile& file)
{
    return {false, path, std::string(what) + " '" + path + "': " + file.errorString().toStdString()};
}

} // namespace

WriteResult WriteTextFiles(std::span<const OutputFile> files)
{
    // QSaveFile discards its temporary file when destroyed without commit().
    std::vector<std::unique_ptr<QSaveFile>> open;
    open.reserve(files.size());
    for (const OutputFile& f : files) {
        auto& file = open.emplace_back(std::make_unique<QSaveFile>(QString::fromStdString(f.path)));
        if (!file->open(QIODevice::WriteOnly | QIODevice::Text))
            return Failure(f.path, "Cannot create", *file);
        const qint64 size = qint64(f.text.size());
        // The flush brings buffered write errors, such as a full disk, out here, before any
        // commit.
        if (file->write(f.text.data(), size) != size || !file->flush())
            return Failure(f.path, "Cannot write", *file);
    }
    // open[i] belongs to files[i], as the loop above adds one entry per file.
    for (size_t i = 0; i < files.size(); ++i) {
        if (!open[i]->commit())
            return Failure(files[i].path, "Cannot write", *open[i]);
    }
    return {};
}
