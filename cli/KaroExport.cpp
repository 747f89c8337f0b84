#include "cli/KaroExport.h"

#include "cli/ExportArguments.h"
#include "cli/ExportDates.h"
#include "cli/ExportPlan.h"
#include "cli/Usage.h"
#include "files/PictureReader.h"
#include "files/HardwareExport.h"
#include "files/HardwareMap.h"
#include "files/CIdentifier.h"
#include "files/ExportFraming.h"
#include "files/MapExport.h"
#include "files/PreviewRom.h"
#include "files/ProjectFile.h"
#include "files/ReadFiles.h"
#include "files/SaveFiles.h"
#include "files/TileExport.h"
#include "files/TmxFile.h"
#include "model/TileDedup.h"
#include "model/TileSetRecord.h"
#include "platform/ImageList.h"

#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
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
    std::vector<MapExportText> texts_;
    std::vector<ImageList> images_;
    std::vector<FileToSave> files_;
};

/// The outcome of the one save of a run, said on err.
int Saved(const SaveResult& saved, std::ostream& err)
{
    if (!saved.ok) {
        // The message holds paths, fixed text and the system's reason: shown
        // whole, the paths are shown as names are.
        err << kProgram << ShownName(saved.message) << "\n";
        return ExportFailed;
    }
    // The exports are written; a copy of an earlier file that stayed beside
    // them is the build's to clean up, so it is named.
    for (const std::string& copy : saved.copiesLeft)
        err << kProgram << "warning: the earlier copy '" << ShownName(copy) << "' could not be removed\n";
    return ExportSucceeded;
}

int Export(const ExportArguments& arguments, const ProjectContents& project, const std::optional<CalendarDate>& day,
           std::ostream& err)
{
    const std::string shownProject = ShownName(arguments.project);
    const ExportPlan plan = PlanExports(project, arguments);
    if (!plan.ok) {
        err << kProgram << "'" << shownProject << "': " << plan.error << ". Nothing was written.\n";
        return ExportFailed;
    }
    for (const std::string& warning : plan.warnings)
        err << kProgram << "'" << shownProject << "': " << warning << "\n";
    const ExportFiles files(project, plan, ExportFramingDates(day), arguments.constData);
    // One save for every file of the run: a build is never left with some
    // exports new and others old. Its message names the file and says
    // whether an earlier file could not be put back.
    return Saved(SaveFiles(files.Files()), err);
}

// The project New TileSet and a map of its layout would make of a picture:
// a tile set named after the picture's file, cut into tiles of the given
// size (cut down to multiples of 8, as the dialog does) and cleared of
// repeated tiles, and a map named mapName of one cell per tile position,
// each cell the position's tile and flips. Empty with a message on error.
std::optional<ProjectContents> PictureProject(const ExportArguments& arguments, std::string& error)
{
    Bitmap source;
    const PictureReadResult read = ReadPicture(arguments.picture, source);
    if (!read.ok) {
        error = read.message;
        return std::nullopt;
    }
    const int width = CutTileSide(arguments.tileWidth);
    const int height = CutTileSide(arguments.tileHeight);
    if (source.Width() < width || source.Height() < height) {
        error = "The picture " + ShownName(arguments.picture) + " (" + std::to_string(source.Width()) + " x " +
                std::to_string(source.Height()) + " pixels) is smaller than one " + std::to_string(width) + " x " +
                std::to_string(height) + " tile.";
        return std::nullopt;
    }
    std::unique_ptr<TileSetRecord> set = TileSetFromBitmap(source, width, height);
    source = Bitmap();
    EnsureCells(*set);
    RemoveDuplicateTiles(set->Cells, set->Images, arguments.mergeHalfTurns);

    ProjectContents project;
    project.Maps.push_back({arguments.project, set->TilesAcross, set->TilesDown, set->Cells});
    const std::span<const uint8_t> pixels = ImageBlocks(set->Images);
    project.TileSets.push_back({std::filesystem::path(arguments.picture).stem().string(), set->TileWidth,
                                set->TileHeight, set->TilesAcross, set->TilesDown, set->Palette,
                                std::move(set->Cells), std::vector<uint8_t>(pixels.begin(), pixels.end())});
    return project;
}

// The tile set map number index is exported with: the one --tiles names, else
// the one the map was last painted with, else the first. Null with why when
// there is none.
const ProjectTileSet* TileSetFor(const ProjectContents& project, size_t index, const ExportArguments& arguments,
                                 std::string& why)
{
    std::string wanted;
    if (!arguments.tileSets.empty())
        wanted = arguments.tileSets.front();
    else if (project.Hardware && index < project.Hardware->Maps.size())
        wanted = project.Hardware->Maps[index].TileSet;
    if (wanted.empty()) {
        if (project.TileSets.empty())
            why = "the project has no tile set to export map '" + ShownName(project.Maps[index].Name) + "' with";
        return project.TileSets.empty() ? nullptr : &project.TileSets.front();
    }
    const ProjectTileSet* found = nullptr;
    for (const ProjectTileSet& set : project.TileSets) {
        if (set.Name == wanted) {
            if (found) {
                why = "2 or more tile sets are named '" + ShownName(wanted) + "'; the export cannot tell them apart";
                return nullptr;
            }
            found = &set;
        }
    }
    if (!found)
        why = "no tile set named '" + ShownName(wanted) + "'";
    return found;
}

// The images of each tile set of a run and their 8 x 8 scan at one depth,
// made once for all the maps that share the tile set.
class TileSetScans {
public:
    explicit TileSetScans(int bitsPerPixel) : bitsPerPixel_(bitsPerPixel) {}
    int BitsPerPixel() const { return bitsPerPixel_; }

    struct Scanned {
        ImageList images;
        HardwareTileScan scan;
    };
    const Scanned& Of(const ProjectTileSet& set)
    {
        const auto [at, added] = scanned_.try_emplace(&set);
        if (added) {
            at->second.images = StoredImages(set);
            at->second.scan = ScanHardwareTiles(at->second.images, bitsPerPixel_);
        }
        return at->second;
    }

private:
    int bitsPerPixel_;
    std::map<const ProjectTileSet*, Scanned> scanned_;
};

// The hardware form of map index with the tile set the run takes for it
// (TileSetFor), at the depth of scans; nothing, with why, when there is no
// such tile set or the hardware cannot show the map as the editor does.
std::optional<HardwareMap> MapForHardware(const ProjectContents& project, size_t index,
                                          const ExportArguments& arguments, TileSetScans& scans, std::string& why)
{
    const ProjectGrid& map = project.Maps[index];
    const ProjectTileSet* set = TileSetFor(project, index, arguments, why);
    if (!set)
        return std::nullopt;
    const TileSetScans::Scanned& scanned = scans.Of(*set);
    HardwareMap hardware = BuildHardwareMap(
        map.Cells, map.Width, map.Height,
        {&scanned.images, &set->Palette, scans.BitsPerPixel(), set->Cells, set->TilesAcross}, scanned.scan);
    if (!hardware.warnings.empty()) {
        why = "map '" + ShownName(map.Name) + "' with tile set '" + ShownName(set->Name) +
              "': " + hardware.warnings.front().text;
        return std::nullopt;
    }
    return hardware;
}

// The line of a map export that writes nothing: the project, why (its own
// closing full stop left to the line) and "Nothing was written.".
int NothingWritten(const ExportArguments& arguments, std::string why, std::ostream& err)
{
    while (!why.empty() && why.back() == '.')
        why.pop_back();
    err << kProgram << "'" << ShownName(arguments.project) << "': " << why << ". Nothing was written.\n";
    return ExportFailed;
}

// The maps a map-only export (--hw, --rom, --tmx) asks for: --tiles names
// the tile set they are exported with, not tile sets to export.
ExportPlan PlanMapExports(const ProjectContents& project, ExportArguments arguments)
{
    arguments.tileSets.clear();
    return PlanExports(project, arguments);
}

int ExportHardware(const ExportArguments& arguments, const ProjectContents& project, std::ostream& err)
{
    const ExportPlan plan = PlanMapExports(project, arguments);
    const auto fail = [&](const std::string& why) { return NothingWritten(arguments, why, err); };
    if (!plan.ok)
        return fail(plan.error);
    const HardwareExportOptions options{arguments.binary ? HardwareForm::Binary : HardwareForm::CArrays,
                                        arguments.lz77, arguments.fourBpp};
    std::vector<HardwareExportFile> files;
    std::map<std::string, std::string> guards;
    TileSetScans scans(options.fourBpp ? 4 : 8);
    for (const PlannedExport& e : plan.exports) {
        if (e.kind != ExportItemKind::Map)
            continue;
        const ProjectGrid& map = project.Maps[e.index];
        std::string why;
        const std::optional<HardwareMap> found = MapForHardware(project, e.index, arguments, scans, why);
        if (!found)
            return fail(why);
        const HardwareMap& hardware = *found;
        for (const HardwareWarning& notice : hardware.notices)
            err << kProgram << "'" << ShownName(arguments.project) << "': warning: map '" << ShownName(map.Name) << "': "
                << notice.text << ".\n";
        // The name the editor's export dialog keeps for the map's arrays and
        // files, or the map's own.
        std::string id = e.identifier;
        if (project.Hardware && e.index < project.Hardware->Maps.size() &&
            !project.Hardware->Maps[e.index].ExportName.empty())
            id = CIdentifier(project.Hardware->Maps[e.index].ExportName);
        const std::string header = OutputPath(arguments.outputDir, id + ".h");
        const auto [at, added] = guards.emplace(ExportGuardName(header), map.Name);
        if (!added)
            return fail("maps '" + ShownName(at->second) + "' and '" + ShownName(map.Name) +
                        "' would both be exported as '" + ShownName(header) + "'");
        for (HardwareExportFile& f : BuildHardwareExport(hardware, id, header, options))
            files.push_back(std::move(f));
    }
    return Saved(SaveFiles(FilesToSave(files)), err);
}

// --rom: the preview ROM of the one map asked for, shown with the tile set
// --tiles names or the one the map was painted with.
int ExportRom(const ExportArguments& arguments, const ProjectContents& project, std::ostream& err)
{
    const ExportPlan plan = PlanMapExports(project, arguments);
    const auto fail = [&](const std::string& why) { return NothingWritten(arguments, why, err); };
    if (!plan.ok)
        return fail(plan.error);
    for (const PlannedExport& e : plan.exports) {
        if (e.kind != ExportItemKind::Map)
            continue;
        std::string why;
        TileSetScans scans(arguments.fourBpp ? 4 : 8);
        const std::optional<HardwareMap> hardware = MapForHardware(project, e.index, arguments, scans, why);
        if (!hardware)
            return fail(why);
        const std::vector<uint8_t> rom = BuildPreviewRom(ViewerProgram(), *hardware);
        const std::string_view bytes(reinterpret_cast<const char*>(rom.data()), rom.size());
        const FileToSave file[] = {WholeFile(arguments.rom, SaveMode::Binary, bytes)};
        return Saved(SaveFiles(file), err);
    }
    return fail("no map to show");
}

// Each map asked for as ID.tmx, ID.tsx and ID.png, showing the tile set the
// hardware export would take for it; all files of the run or none.
int ExportTmx(const ExportArguments& arguments, const ProjectContents& project, std::ostream& err)
{
    const ExportPlan plan = PlanMapExports(project, arguments);
    const auto fail = [&](const std::string& why) { return NothingWritten(arguments, why, err); };
    if (!plan.ok)
        return fail(plan.error);
    // Reserved at once: the files refer to the texts.
    std::vector<TmxExportFiles> texts;
    texts.reserve(plan.exports.size());
    std::vector<FileToSave> files;
    for (const PlannedExport& e : plan.exports) {
        const ProjectGrid& map = project.Maps[e.index];
        std::string why;
        const ProjectTileSet* set = TileSetFor(project, e.index, arguments, why);
        if (!set)
            return fail(why);
        const ImageList images = StoredImages(*set);
        try {
            texts.push_back(BuildTmxExport({map.Name, map.Cells, map.Width, map.Height, set->Name, &images,
                                            &set->Palette},
                                           std::filesystem::path(e.headerPath).filename().string(),
                                           std::filesystem::path(e.picturePath).filename().string()));
        } catch (const std::invalid_argument& refused) {
            return fail(refused.what());
        }
        files.push_back(WholeFile(e.sourcePath, SaveMode::Binary, texts.back().tmx));
        files.push_back(WholeFile(e.headerPath, SaveMode::Binary, texts.back().tsx));
        files.push_back(WholeFile(e.picturePath, SaveMode::Binary, texts.back().png));
    }
    return Saved(SaveFiles(files), err);
}

} // namespace

int RunKaroExport(std::span<const std::string> args, const ExportEnvironment& environment, std::ostream& out,
                  std::ostream& err)
{
    const ParsedArguments parsed = ParseExportArguments(args);
    if (!parsed.ok) {
        // The message quotes the arguments as given: shown whole, they are
        // shown as names are.
        err << kProgram << ShownName(parsed.error) << " (see karo-export --help)\n";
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
    std::optional<CalendarDate> day = arguments.date;
    const std::optional<std::string>& epoch = environment.sourceDateEpoch;
    const bool exports = arguments.action == ExportAction::Export || arguments.action == ExportAction::Picture;
    if (exports && !day && epoch && !epoch->empty()) {
        day = DayOfSourceDateEpoch(*epoch);
        if (!day) {
            err << kProgram << "SOURCE_DATE_EPOCH '" << ShownName(*epoch)
                << "' is no whole number of seconds since 1970-01-01 00:00 UTC from 0 to " << LatestSourceDateEpoch
                << "\n";
            return ExportUsageError;
        }
    }

    // Paths and names reach the terminal shown as ShownName shows them: a
    // line break or an escape sequence in one cannot split a line or send a
    // command. A message from the file layer holds only fixed text, paths
    // and the system's reason, so it is shown whole.
    const std::string shownProject = ShownName(arguments.project);
    try {
        if (arguments.action == ExportAction::Picture) {
            std::string error;
            const std::optional<ProjectContents> project = PictureProject(arguments, error);
            if (!project) {
                err << kProgram << error << " Nothing was written.\n";
                return ExportFailed;
            }
            ExportArguments every = arguments;
            every.all = true;
            every.project = arguments.picture;
            if (arguments.hardware)
                return ExportHardware(every, *project, err);
            return Export(every, *project, day, err);
        }
        const FileReadResult file = ReadWholeFile(arguments.project, MaxProjectFileSize);
        if (!file.ok) {
            err << kProgram << ShownName(file.message) << "\n";
            return ExportFailed;
        }
        const ProjectDecodeResult decoded = DecodeProjectImage(file.bytes);
        if (!decoded.Complete) {
            // The format has no signature: a file whose very first chunk
            // cannot be read is most likely no project at all.
            if (decoded.DamageOffset == ProjectHeaderSize)
                err << kProgram << "'" << shownProject << "' is not a KARO project: " << ShownName(decoded.Damage)
                    << " Nothing was written.\n";
            else
                err << kProgram << "'" << shownProject << "': damaged at byte " << decoded.DamageOffset << ": "
                    << ShownName(decoded.Damage) << " Nothing was written.\n";
            return ExportFailed;
        }
        for (const std::string& warning : decoded.Warnings)
            err << kProgram << "'" << shownProject << "': " << ShownName(warning) << "\n";
        if (arguments.action == ExportAction::List) {
            out << ListProject(decoded.Project);
            return Flushed(out, err) ? ExportSucceeded : ExportFailed;
        }
        if (arguments.hardware)
            return ExportHardware(arguments, decoded.Project, err);
        if (!arguments.rom.empty())
            return ExportRom(arguments, decoded.Project, err);
        if (arguments.tmx)
            return ExportTmx(arguments, decoded.Project, err);
        return Export(arguments, decoded.Project, day, err);
    } catch (const std::exception& e) {
        // Running out of memory, say: reported like any failed export.
        err << kProgram << "'" << shownProject << "': " << ShownName(e.what()) << "\n";
        return ExportFailed;
    }
}
