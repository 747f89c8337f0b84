#include "editor/Project.h"

#include "editor/Brush.h"
#include "editor/ExportHardware.h"
#include "editor/Map.h"
#include "editor/ProjectChunks.h"
#include "editor/SaveRetry.h"
#include "editor/Tile.h"
#include "files/ReadFiles.h"
#include "files/SaveFiles.h"
#include "widgets/DrawGrid.h"
#include "widgets/PageControl.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <QWidget>
#include <array>
#include <filesystem>
#include <fstream>

KRProject* gProject = nullptr;

namespace {

constexpr const char* kSettingsFile = "KARO.ini";

/// Holds back painting while a project is replaced: the three grids repaint
/// at once when asked, and each map added would repaint the map grid, of
/// which only the last one stays on screen. Their views repaint once
/// afterwards. The map and tile-set pages are replaced in one batch each, so
/// that the pages and tabs of the old project are taken over by the new one
/// and the tab bars laid out once; the rest of the window (tool bar, menus,
/// panels) is not painted again.
class PaintingHeldBack {
public:
    explicit PaintingHeldBack(const EditorControls& controls) : controls_(controls)
    {
        for (QWidget* widget : Held())
            widget->setUpdatesEnabled(false);
        controls_.PageControl->BeginUpdate();
        controls_.PageControlTiles->BeginUpdate();
    }
    ~PaintingHeldBack()
    {
        gMap->ParkGridUnlessShown();
        controls_.PageControlTiles->EndUpdate();
        controls_.PageControl->EndUpdate();
        for (QWidget* widget : Held())
            widget->setUpdatesEnabled(true);
    }
    PaintingHeldBack(const PaintingHeldBack&) = delete;
    PaintingHeldBack& operator=(const PaintingHeldBack&) = delete;

private:
    std::array<QWidget*, 3> Held() const
    {
        return {controls_.DrawGrid1->viewport(), controls_.DrawGrid2->viewport(), controls_.DrawGrid3->viewport()};
    }
    const EditorControls& controls_;
};

// The first "<directory>/Project<n>.kro" after number n that nothing holds
// yet; n becomes its number.
std::string FreeProjectPath(const std::string& directory, int& n)
{
    std::string path;
    std::error_code error;
    do {
        ++n;
        path = directory + char(std::filesystem::path::preferred_separator) + "Project" + std::to_string(n) + ".kro";
    } while (std::filesystem::exists(std::filesystem::symlink_status(path, error)));
    return path;
}

} // namespace

KRProject::KRProject(const EditorControls& controls) : Controls(controls) { gProject = this; }

KRProject::~KRProject() { gProject = nullptr; }

// A recent item's caption: the path cut in its middle to at most 60 average
// characters of the menu's font, so a long one cannot widen the menu past
// the screen, with every & doubled so that it shows as itself instead of
// marking a short-cut letter.
QString KRProject::RecentCaption(const QString& path) const
{
    const QFontMetrics metrics(Controls.MenuFile->font());
    return metrics.elidedText(path, Qt::ElideMiddle, 60 * metrics.averageCharWidth()).replace('&', "&&");
}

void KRProject::AddRecentProject(const std::string& path)
{
    if (!AddRecentPath(recentPaths, recentCount, path))
        return;
    const auto& items = Controls.RecentItems;
    for (size_t i = 0; i < items.size(); ++i) {
        // The item keeps the path byte for byte; the caption and the tips
        // are only what the user reads of it.
        const std::string& entry = recentPaths[i];
        const QString whole = QString::fromStdString(entry);
        items[i]->setVisible(int(i) < recentCount);
        items[i]->setData(QByteArray(entry.data(), qsizetype(entry.size())));
        items[i]->setText(RecentCaption(whole));
        items[i]->setToolTip(whole);
        items[i]->setStatusTip(whole);
    }
}

std::optional<ViewSettings> KRProject::ReadSettings()
{
    // The view options come from the file once, at start: a later
    // activation must not undo what the user changed since, also when the
    // file appears only later (another run wrote it).
    const bool first = !viewSettingsRead;
    viewSettingsRead = true;
    // Settings problems stay silent. Without a current directory (it may
    // have been removed) the settings stay where they were read last.
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (!error)
        settingsDir = current.string();
    if (settingsDir.empty())
        return std::nullopt;
    // Only a regular file is read: a FIFO would block until someone writes
    // to it, and a device such as /dev/zero would never end.
    const std::filesystem::path file = std::filesystem::path(settingsDir) / kSettingsFile;
    if (!std::filesystem::is_regular_file(file, error))
        return std::nullopt;
    std::ifstream in(file);
    if (!in)
        return std::nullopt;
    for (const std::string& path : ParseSettings(in))
        AddRecentProject(path);
    if (!first)
        return std::nullopt;
    in.clear();
    in.seekg(0);
    return ParseViewSettings(in);
}

void KRProject::WriteSettings(const ViewSettings& view)
{
    // Without a read there is no list to save, and writing would wipe the
    // projects another run left in the file.
    if (settingsDir.empty())
        return;
    const std::string text =
        FormatSettings(recentPaths, recentCount) + FormatViewSettings(view);
    const std::string path = (std::filesystem::path(settingsDir) / kSettingsFile).string();
    const FileToSave file = WholeFile(path, SaveMode::Text, text);
    // A settings file that cannot be written at exit is skipped silently.
    SaveFiles({&file, 1});
}

void KRProject::NewProject()
{
    ClearHistory();
    {
        const PaintingHeldBack held(Controls);
        EmptyProject();
    }
    // Without a current directory (it may have been removed) the project
    // goes where the settings were last read.
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    const std::string directory = error ? settingsDir : current.string();
    // A name nothing holds yet, so that a Save right after New Project
    // cannot replace an earlier project.
    projectPath = FreeProjectPath(directory, newProjectCount);
    changedOutsideHistory_ = false;
    modified = false;
    pathIsOurs = false;
    loadedInPart = false;
    SetCaption(projectPath);
    projectOpen = true;
    Controls.EnableProjectCommands();
}

bool KRProject::ReadProjectFile(const std::string& path)
{
    // Everything is read and decoded before the project on screen changes.
    ProjectDecodeResult decoded;
    {
        const FileReadResult read = ReadWholeFile(path, MaxProjectFileSize);
        if (!read.ok) {
            CurrentUi().MessageBox(MsgKind::Error, read.message, MsgButtons::Ok);
            return false;
        }
        decoded = DecodeProjectImage(read.bytes);
    }
    ClearHistory();
    {
        const PaintingHeldBack held(Controls);
        EmptyProject();
        ApplyProjectChunks(std::move(decoded.Project), path);
        gBrush->Deselect();
    }
    projectPath = path;
    changedOutsideHistory_ = false;
    modified = false;
    pathIsOurs = true;
    // Bytes the reader left alone are lost as surely as damaged ones if Save
    // replaces the file.
    loadedInPart = !decoded.Complete || decoded.BytesLeftUnread;
    SetCaption(projectPath);
    AddRecentProject(projectPath);
    projectOpen = true;
    // A silent partial load would let the next Save drop the rest for good.
    if (!decoded.Complete)
        CurrentUi().MessageBox(MsgKind::Warning,
                               "The project file '" + path + "' is damaged at byte " +
                                   std::to_string(decoded.DamageOffset) + ": " + decoded.Damage +
                                   "\nWhat came before it is loaded; the rest of the file could not be read.",
                               MsgButtons::Ok);
    // What loaded other than as stored is said too, once, in one box.
    if (!decoded.Warnings.empty()) {
        std::string text = "In the project file '" + path + "':";
        for (const std::string& warning : decoded.Warnings)
            text += "\n" + warning;
        CurrentUi().MessageBox(MsgKind::Warning, text, MsgButtons::Ok);
    }
    return true;
}

bool KRProject::WriteProjectFile()
{
    const std::string path = projectPath;
    const std::vector<uint8_t> image = BuildEditorProjectImage(path);
    const FileToSave file =
        WholeFile(path, SaveMode::Binary, {reinterpret_cast<const char*>(image.data()), image.size()});
    const bool saved = SaveWithRetry(
        "Project",
        [&] {
            SaveResult result = SaveFiles({&file, 1});
            // Unmarked before the saved box shows, so the caption behind it
            // is already right.
            if (result.ok) {
                History.SetClean();
                changedOutsideHistory_ = false;
                modified = false;
                pathIsOurs = true;
                loadedInPart = false;
                SetCaption(path);
            }
            return result;
        },
        path);
    // An abandoned save of a new file leaves nothing to reopen.
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error))
        AddRecentProject(path);
    return saved;
}

bool KRProject::Save()
{
    if (loadedInPart) {
        const std::filesystem::path damaged(projectPath);
        return SaveAs((damaged.parent_path() / (damaged.stem().string() + "-recovered.kro")).string());
    }
    // Only New Project's name is not ours: No proposes the next free one.
    if (!pathIsOurs && !MayReplace(projectPath)) {
        int n = newProjectCount;
        return SaveAs(FreeProjectPath(std::filesystem::path(projectPath).parent_path().string(), n));
    }
    return WriteProjectFile();
}

// The caption names the new path before the write, also when the write is
// then given up.
bool KRProject::SaveAs(const std::optional<std::string>& proposal)
{
    FileDialogSpec& dialog = *Controls.SaveDialogProject;
    if (proposal)
        dialog.fileName = *proposal;
    if (!CurrentUi().SaveFile(dialog))
        return false;
    projectPath = dialog.fileName;
    // The dialog asks before the user picks a file that is there.
    pathIsOurs = true;
    SetCaption(projectPath);
    return WriteProjectFile();
}

void KRProject::MarkModified()
{
    changedOutsideHistory_ = true;
    FollowHistory();
}

void KRProject::PushStep(EditStep step)
{
    if (step.IsEmpty())
        return;
    History.Push(std::move(step));
    FollowHistory();
}

void KRProject::UndoStep()
{
    gMap->EndStroke();
    ShowStepChanges(History.Undo());
}

void KRProject::RedoStep()
{
    gMap->EndStroke();
    ShowStepChanges(History.Redo());
}

void KRProject::SwapStep()
{
    gMap->EndStroke();
    ShowStepChanges(History.SwapLatest());
}

void KRProject::ClearHistory()
{
    gMap->EndStroke();
    History.Clear();
    FollowHistory();
}

void KRProject::ShowStepChanges(const StepChanges& changes)
{
    if (!changes.Any())
        return;
    gMap->ShowChanges(changes);
    gTile->ShowChanges(changes);
    FollowHistory();
}

void KRProject::FollowHistory()
{
    const bool now = changedOutsideHistory_ || !History.IsClean();
    if (now != modified) {
        modified = now;
        SetCaption(projectPath);
    }
    const auto caption = [](const char* verb, const std::string& step) {
        return QString::fromStdString(std::string(verb) + (step.empty() ? "" : " " + step));
    };
    Controls.MenuEditUndo->setText(caption("&Undo", History.UndoCaption()));
    Controls.MenuEditUndo->setEnabled(History.CanUndo());
    Controls.MenuEditRedo->setText(caption("&Redo", History.RedoCaption()));
    Controls.MenuEditRedo->setEnabled(History.CanRedo());
    UpdateVramBudget(Controls.LabelVramBudget);
}

bool KRProject::AskSaveChanges()
{
    if (!projectOpen || !modified)
        return true;
    switch (CurrentUi().MessageBox(MsgKind::Confirmation, "Save changes to " + projectPath + "?",
                                   MsgButtons::YesNoCancel)) {
    case MsgResult::Yes: return Save();
    case MsgResult::No: return true;
    default: return false;
    }
}

void KRProject::SetCaption(const std::string& path)
{
    QString caption = QString::fromStdString(ProjectCaption(path));
    if (loadedInPart)
        caption += " (loaded in part)";
    Controls.Window->setWindowTitle(modified ? '*' + caption : caption);
}

void KRProject::ShowSavedMessage(const std::string& what, const std::string& path,
                                 const std::vector<std::string>& copiesLeft)
{
    ShowSavedMessage(what, std::vector<std::string>{path}, copiesLeft);
}

void KRProject::ShowSavedMessage(const std::string& what, const std::vector<std::string>& paths,
                                 const std::vector<std::string>& copiesLeft)
{
    std::string text = "Succesfully Saved " + what + " :";
    for (size_t i = 0; i < paths.size(); ++i)
        text += (i == 0 ? "\n'" : " and\n'") + paths[i] + "'";
    text += ".";
    for (const std::string& copy : copiesLeft)
        text += "\nThe earlier copy '" + copy + "' could not be removed.";
    CurrentUi().MessageBox(MsgKind::Information, text, MsgButtons::Ok);
}

MsgResult KRProject::AskRetryFailedSave(const std::string& what, const std::string& path)
{
    return CurrentUi().MessageBox(MsgKind::Error, "Failed To Saved " + what + " :\n'" + path + "'.",
                                  MsgButtons::AbortRetry);
}
