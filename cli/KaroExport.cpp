#include "cli/KaroExport.h"

#include "cli/ExportArguments.h"
#include "cli/ExportDates.h"
#include "cli/ExportPlan.h"
#include "cli/Usage.h"
#include "files/MapExport.h"
#include "files/ProjectFile.h"
#include "files/ReadFiles.h"
#include "files/SaveFiles.h"
#include "files/TileExport.h"
#include "files/TmxFile.h"
#include "model/TileSetRecord.h"
#include "platform/ImageList.h"

#include <exception>
#include <filesystem>
#include <vector>

namespace {

constexpr const char* kProgram = "karo-export: ";

// Writes what out holds; false when standard output did not take it.
bool Flushed(std::ostream& out, std::ostream& err)
{
    out.flush();
    if (out)
        return true;
    err << kProgram << "cannot write to standard output\n";
    return false;
}

/// The files of a plan, and the texts and images they are made from, which
/// must stay in place until the save is done.
class ExportFiles {
public:
    ExportFiles(const ProjectContents& project, const ExportPlan& plan, const FramingDates& dates, bool constData)
    {
        // Reserved at once: the files refer to the texts and images.
        texts_.reserve(plan.exports.size());
        images_.reserve(plan.exports.size());
        files_.reserve(2 * plan.exports.size());
        if (!plan.exports.empty() && !plan.exports[0].picturePath.empty()) {
            AddTmx(project, plan);
            return;
        }
        for (const PlannedExport& e : plan.exports) {
            if (e.kind == ExportItemKind::Map) {
                const ProjectGrid& map = project.Maps[e.index];
                texts_.push_back(BuildMapExport(map.Name, map.Cells, map.Width, map.Height, e.sourcePath, e.headerPath,
                                                dates, {.constData = constData}));
                files_.push_back(WholeFile(e.sourcePath, SaveMode::Text, texts_.back().source));
                files_.push_back(WholeFile(e.headerPath, SaveMode::Text, texts_.back().header));
            } else {
                const ProjectTileSet& set = project.TileSets[e.index];
                images_.push_back(StoredImages(set));
                for (FileToSave& file : TileExportFiles(set.Name, images_.back(), set.Palette, e.sourcePath,
                                                        e.headerPath, dates, {.constData = constData}))
                    files_.push_back(std::move(file));
            }
        }
    }
    ExportFiles(const ExportFiles&) = delete;
    ExportFiles& operator=(const ExportFiles&) = delete;

    std::span<const FileToSave> Files() const { return files_; }

private:
    /// The TMX map, TSX tile set and PNG of every map of plan, showing the
    /// plan's tile set; each map's tile set file and picture are its own,
    /// named beside it.
    void AddTmx(const ProjectContents& project, const ExportPlan& plan)
    {
        const ProjectTileSet& set = project.TileSets[plan.tmxTileSet];
        images_.push_back(StoredImages(set));
        tmx_.reserve(plan.exports.size());
        for (const PlannedExport& e : plan.exports) {
            const ProjectGrid& map = project.Maps[e.index];
            const TmxExportSource source{map.Name, map.Cells, map.Width, map.Height, set.Name, &images_.back(),
                                         &set.Palette};
            tmx_.push_back(BuildTmxExport(source, std::filesystem::path(e.headerPath).filename().string(),
                                          std::filesystem::path(e.picturePath).filename().string()));
            files_.push_back(WholeFile(e.sourcePath, SaveMode::Binary, tmx_.back().tmx));
            files_.push_back(WholeFile(e.headerPath, SaveMode::Binary, tmx_.back().tsx));
            files_.push_back(WholeFile(e.picturePath, SaveMode::Binary, tmx_.back().png));
        }
    }

    std::vector<TmxExportFiles> tmx_;
    std::vector<MapExportText> texts_;
    std::vector<ImageList> images_;
    std::vector<FileToSave> files_;
};

int Export(const ExportArguments& arguments, const ProjectContents& project, const std::optional<QDate>& day,
           std::ostream& err)
{
    const ExportPlan plan = PlanExports(project, arguments);
    if (!plan.ok) {
        err << kProgram << "'" << arguments.project << "': " << plan.error << ". Nothing was written.\n";
        return ExportFailed;
    }
    const ExportFiles files(project, plan, ExportFramingDates(day), arguments.constData);
    // One save for every file of the run: a build is never left with some
    // exports new and others old. Its message names the file and says
    // whether an earlier file could not be put back.
    const SaveResult saved = SaveFiles(files.Files());
    if (!saved.ok) {
        err << kProgram << saved.message << "\n";
        return ExportFailed;
    }
    // The exports are written; a copy of an earlier file that stayed beside
    // them is the build's to clean up, so it is named.
    for (const std::string& copy : saved.copiesLeft)
        err << kProgram << "warning: the earlier copy '" << ShownName(copy) << "' could not be removed\n";
    return ExportSucceeded;
}

} // namespace

int RunKaroExport(std::span<const std::string> args, const ExportEnvironment& environment, std::ostream& out,
                  std::ostream& err)
{
    const ParsedArguments parsed = ParseExportArguments(args);
    if (!parsed.ok) {
        err << kProgram << parsed.error << " (see karo-export --help)\n";
        return ExportUsageError;
    }
    const ExportArguments& arguments = parsed.arguments;
    if (arguments.action == ExportAction::Help) {
        out << KaroExportUsage();
        return Flushed(out, err) ? ExportSucceeded : ExportFailed;
    }

    // The command line's day wins over the environment's; a malformed
    // SOURCE_DATE_EPOCH fails the run, as the convention asks, rather than
    // letting today's date into a build meant to be reproducible.
    std::optional<QDate> day = arguments.date;
    const std::optional<std::string>& epoch = environment.sourceDateEpoch;
    if (arguments.action == ExportAction::Export && !day && epoch && !epoch->empty()) {
        day = DayOfSourceDateEpoch(*epoch);
        if (!day) {
            err << kProgram << "SOURCE_DATE_EPOCH '" << ShownName(*epoch)
                << "' is no whole number of seconds since 1970-01-01 00:00 UTC from 0 to " << LatestSourceDateEpoch
                << "\n";
            return ExportUsageError;
        }
    }

    try {
        const FileReadResult file = ReadWholeFile(arguments.project, MaxProjectFileSize);
        if (!file.ok) {
            err << kProgram << file.message << "\n";
            return ExportFailed;
        }
        const ProjectDecodeResult decoded = DecodeProjectImage(file.bytes);
        if (!decoded.Complete) {
            err << kProgram << "'" << arguments.project << "': damaged at byte " << decoded.DamageOffset << ": "
                << decoded.Damage << " Nothing was written.\n";
            return ExportFailed;
        }
        if (arguments.action == ExportAction::List) {
            out << ListProject(decoded.Project);
            return Flushed(out, err) ? ExportSucceeded : ExportFailed;
        }
        return Export(arguments, decoded.Project, day, err);
    } catch (const std::exception& e) {
        // Running out of memory, say: reported like any failed export.
        err << kProgram << "'" << arguments.project << "': " << e.what() << "\n";
        return ExportFailed;
    }
}
