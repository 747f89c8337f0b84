#include "editor/ExportHardware.h"

#include "dialogs/HardwareExport.h"
#include "editor/Map.h"
#include "editor/Project.h"
#include "editor/SaveRetry.h"
#include "editor/Tile.h"
#include "files/CIdentifier.h"
#include "files/ExportFraming.h"
#include "files/HardwareExport.h"
#include "files/HardwareMap.h"
#include "widgets/Ui.h"

#include <QLabel>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

/// The 8 x 8 scan of the last tile set the budget looked at: it changes only
/// with the images, and the budget is asked for on every paint step.
const HardwareTileScan& ScanOf(const ImageList& images, int bitsPerPixel)
{
    static uint64_t generation = 0;
    static const ImageList* scanned = nullptr;
    static HardwareTileScan scan;
    if (scanned != &images || generation != images.Generation() || scan.bitsPerPixel != bitsPerPixel) {
        scan = ScanHardwareTiles(images, bitsPerPixel, false);
        scanned = &images;
        generation = images.Generation();
    }
    return scan;
}

int BitsPerPixel(const HardwareExportOptions& options) { return options.fourBpp ? 4 : 8; }

std::string BudgetTextOf(const MapRecord& map, const TileSetRecord& set, bool& over, int bitsPerPixel)
{
    const HardwareBudget budget =
        HardwareBudgetOf(map.Cells, map.Width, map.Height, set.Images, ScanOf(set.Images, bitsPerPixel));
    over = budget.Over();
    return HardwareBudgetText(budget);
}

} // namespace

HardwareMap HardwareOf(const MapRecord& map, const TileSetRecord& set, const HardwareExportOptions& options)
{
    return BuildHardwareMap(map.Cells, map.Width, map.Height,
                            {&set.Images, &set.Palette, BitsPerPixel(options), set.Cells, set.TilesAcross});
}

bool ShowableOnHardware(const MapRecord& map, const TileSetRecord& set, const HardwareMap& hardware,
                        const std::string& outcome)
{
    if (hardware.warnings.empty())
        return true;
    std::string text = "The map '" + map.Name + "' with the tile set '" + set.Name +
                       "' cannot go to the hardware as the editor shows it:\n";
    for (const HardwareWarning& w : hardware.warnings)
        text += "\n- " + w.text + ".";
    CurrentUi().MessageBox(MsgKind::Warning, text + "\n\n" + outcome, MsgButtons::Ok);
    return false;
}

TileSetRecord* MapTileSet(const MapRecord& map)
{
    if (!map.TileSetName.empty()) {
        if (TileSetRecord* named = gTile->FindNamed(map.TileSetName))
            return named;
    }
    return gTile->Current;
}

TileSetRecord* ExportTileSet(const MapRecord& map, std::string* why)
{
    // A map never painted (a file from before the bindings, say) goes out
    // with the first set, as karo-export --hw takes it.
    if (map.TileSetName.empty())
        return gTile->First.get();
    TileSetRecord* found = nullptr;
    for (TileSetRecord* t = gTile->First.get(); t; t = t->Next.get()) {
        if (t->Name != map.TileSetName)
            continue;
        if (found) {
            // A file from before tile-set names were kept apart: the map's
            // binding cannot tell which of them it was painted with.
            if (why)
                *why = "The map '" + map.Name + "' is painted with the tile set '" + map.TileSetName +
                       "', and 2 or more tile sets are named '" + map.TileSetName +
                       "': the export cannot tell them apart.\nDelete the tile sets of that name the map is not "
                       "painted with, or paint the map anew.";
            return nullptr;
        }
        found = t;
    }
    if (!found && why)
        *why = "The map '" + map.Name + "' is painted with the tile set '" + map.TileSetName +
               "', and the project has no tile set of that name.\nPaint the map with a tile set of the project.";
    return found;
}

void ExportHardware(QWidget* parent, FileDialogSpec& request)
{
    MapRecord* map = gMap->Current;
    if (!map)
        return;
    EnsureCells(*map);
    std::string why;
    const TileSetRecord* set = ExportTileSet(*map, &why);
    if (!set) {
        CurrentUi().MessageBox(MsgKind::Error,
                               why.empty() ? "The map '" + map->Name +
                                                 "' has no tile set to export with.\nAdd one with File > New "
                                                 "TileSet and paint the map with it."
                                           : why + "\n\nNothing was written.",
                               MsgButtons::Ok);
        return;
    }
    // Before any question: a map the hardware cannot show as it is drawn
    // here is not exported at all. The dialog still opens when the other
    // bits per pixel would do, so that the user can choose them.
    HardwareMap hardware = HardwareOf(*map, *set, gProject->hardwareOptions);
    if (!hardware.warnings.empty()) {
        HardwareExportOptions other = gProject->hardwareOptions;
        other.fourBpp = !other.fourBpp;
        if (!HardwareOf(*map, *set, other).warnings.empty()) {
            ShowableOnHardware(*map, *set, hardware, "Nothing was written.");
            return;
        }
    }
    bool over = false;
    const std::string budget = BudgetTextOf(*map, *set, over, BitsPerPixel(gProject->hardwareOptions));
    const std::string proposed = map->ExportName.empty() ? CIdentifier(map->Name) : map->ExportName;
    TDlgHardwareExport dialog(gProject->hardwareOptions, proposed, budget, parent);
    // The other depth's budget too, for the check box to show.
    const std::string eight = BudgetTextOf(*map, *set, over, 8);
    const std::string four = BudgetTextOf(*map, *set, over, 4);
    dialog.SetBudgets(eight, four);
    if (CurrentUi().ShowModal(dialog) != ModalResult::Ok)
        return;
    const HardwareExportOptions options = dialog.Options();
    if (options.fourBpp != gProject->hardwareOptions.fourBpp)
        hardware = HardwareOf(*map, *set, options);
    if (!ShowableOnHardware(*map, *set, hardware, "Nothing was written."))
        return;
    if (!hardware.notices.empty()) {
        std::string text = "The map '" + map->Name + "' will look different on the hardware:\n";
        for (const HardwareWarning& w : hardware.notices)
            text += "\n- " + w.text + ".";
        if (CurrentUi().MessageBox(MsgKind::Warning, text + "\n\nExport it anyway?", MsgButtons::YesNo) !=
            MsgResult::Yes)
            return;
    }
    const std::string name = dialog.Name().empty() ? CIdentifier(map->Name) : dialog.Name();
    // The choices stay with the project, like its maps.
    const std::string keptName = name == CIdentifier(map->Name) ? std::string() : name;
    if (options != gProject->hardwareOptions || keptName != map->ExportName) {
        gProject->hardwareOptions = options;
        map->ExportName = keptName;
        gProject->MarkModified();
    }

    // The header beside the project file, named after the arrays.
    request.fileName =
        std::filesystem::path(ProposedExportPath(gProject->projectPath, name)).replace_extension(".h").string();
    if (!CurrentUi().SaveFile(request))
        return;
    const std::vector<HardwareExportFile> files = BuildHardwareExport(hardware, name, request.fileName, options);
    // The file dialog asked about the header it chose; the files written
    // beside it are asked about here, before anything is written.
    std::vector<std::string> paths;
    for (const HardwareExportFile& f : files) {
        if (f.path != request.fileName && !MayReplace(f.path))
            return;
        paths.push_back(f.path);
    }
    SaveWithRetry("Hardware Data", [&] { return SaveFiles(FilesToSave(files)); }, paths);
}

void UpdateVramBudget(QLabel* label)
{
    const MapRecord* map = gMap->Current;
    const TileSetRecord* set = map ? ExportTileSet(*map) : nullptr;
    if (!map || !set || map->Cells.empty()) {
        label->clear();
        label->setStyleSheet({});
        return;
    }
    bool over = false;
    label->setText(
        QString::fromStdString(BudgetTextOf(*map, *set, over, BitsPerPixel(gProject->hardwareOptions))));
    // Only a change: a new style sheet polishes the label again.
    const QString style = over ? "color: red" : "";
    if (label->styleSheet() != style)
        label->setStyleSheet(style);
}
