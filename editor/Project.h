#pragma once

#include "editor/EditorControls.h"
#include "files/HardwareExport.h"
#include "model/EditHistory.h"
#include "model/RecentProjects.h"
#include "model/ViewSettings.h"
#include "widgets/Ui.h"

#include <QString>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The project object: where the current project lives, whether one is
/// open, the four most recent projects kept in KARO.ini, the window caption
/// and the two boxes that report a save.
class KRProject {
public:
    explicit KRProject(const EditorControls& controls);
    ~KRProject();
    KRProject(const KRProject&) = delete;
    KRProject& operator=(const KRProject&) = delete;

    /// Enters path in the recent list unless it is there already (letter
    /// case ignored) or the settings file could not hold it: appended while
    /// the list fills, then put on top with the oldest dropped. Updates
    /// MenuFileUser1 to MenuFileUser4: each keeps its path as its data (the
    /// bytes as they are), tool tip and status tip, and shows it shortened
    /// in its caption.
    void AddRecentProject(const std::string& path);
    /// Reads the "+" lines of KARO.ini in the current directory into the
    /// recent list; runs on every activation of the main window. The first
    /// read also gives the view options of the file's "@" lines, for the
    /// window to show; later reads give none. Silent: without
    /// a current directory it reads where it read last, and it reads only a
    /// regular file.
    std::optional<ViewSettings> ReadSettings();
    /// Writes the recent list and view, the window's view options, to
    /// KARO.ini in the directory of the last read.
    void WriteSettings(const ViewSettings& view);

    /// Starts an empty project: every map, brush and tile set goes, the
    /// path becomes the first Project<n>.kro in the current directory that
    /// is not there yet (n counting on from the New Projects of this run),
    /// the caption shows it, and the project is open with its commands
    /// enabled. Nothing is written.
    void NewProject();
    /// Loads the project file at path. The whole file is read and decoded
    /// before anything changes: a file that cannot be read shows an error box
    /// naming it and leaves the project, projectPath and the caption as they
    /// were (false). Otherwise the project is emptied and filled from the
    /// file, no brush is current, path becomes projectPath and enters the
    /// recent list, and the project is open and unmodified (true). A damaged
    /// file gives what came before the damage and one warning box.
    bool ReadProjectFile(const std::string& path);
    /// Writes the project to projectPath through the save helper: a failure
    /// shows the failed-save box, Retry writes the whole file again, Abort
    /// leaves the earlier file as it was. The saved box shows after a
    /// successful save, which clears the modified mark and the mark of a
    /// load in part. The path enters the recent list when a file is there
    /// after the attempt. True when the file was saved.
    bool WriteProjectFile();
    /// The Save command. After a load in part it is Save As, proposing
    /// "<name>-recovered.kro" beside the damaged file, so that the file keeps
    /// what could not be read. A file at projectPath that this window did
    /// not write or load is replaced only after "Replace it?": No goes to
    /// Save As, proposing the next free Project<n>.kro. True when the
    /// project was saved.
    bool Save();
    /// The Save As command: the save dialog, proposing proposal when given
    /// (else the last choice), then the caption and WriteProjectFile for the
    /// chosen path. False when cancelled or not saved.
    bool SaveAs(const std::optional<std::string>& proposal = std::nullopt);
    /// Notes that saved data changed outside the edit history (the hardware
    /// export's choices): the caption gets its leading "*" until the next
    /// save, whatever the history does.
    void MarkModified();
    /// Adds one user action to the edit history (an empty step adds
    /// nothing); the modified mark and the Undo and Redo items follow.
    void PushStep(EditStep step);
    /// Edit > Undo, Edit > Redo and the one-key swap of the latest step
    /// (the tool button and Z on the map): a paint stroke still held ends
    /// first, then the history runs and the records show what changed.
    void UndoStep();
    void RedoStep();
    void SwapStep();
    /// Drops every step: a new or opened project starts without history.
    void ClearHistory();
    /// Before a command that would throw the project away: with unsaved
    /// changes, asks "Save changes to <file>?". True when the command may go
    /// on: nothing was modified, No, or Yes and the save succeeded.
    bool AskSaveChanges();

    /// Shows path in the main window's caption, after a "*" while the
    /// project holds unsaved changes and followed by "(loaded in part)"
    /// after a damaged load.
    void SetCaption(const std::string& path);
    /// The information box after a successful save of what to path; it
    /// also names each earlier copy kept aside during the save that stayed.
    void ShowSavedMessage(const std::string& what, const std::string& path,
                          const std::vector<std::string>& copiesLeft = {});
    /// The same box after a save of several files: it names each of paths.
    void ShowSavedMessage(const std::string& what, const std::vector<std::string>& paths,
                          const std::vector<std::string>& copiesLeft = {});
    /// The error box after a failed save; returns Abort or Retry.
    MsgResult AskRetryFailedSave(const std::string& what, const std::string& path);

    int newProjectCount = 0;
    int recentCount = 0;
    std::string settingsDir;
    RecentPaths recentPaths;
    bool projectOpen = false;
    std::string projectPath;
    /// Saved data changed since the project was started, loaded or saved:
    /// the history is away from its saved state, or MarkModified noted a
    /// change outside it since.
    bool modified = false;
    /// The hardware export's choices, kept with the project.
    HardwareExportOptions hardwareOptions;
    /// The settings have been read once: their view options are taken.
    bool viewSettingsRead = false;
    /// The file at projectPath is one the user opened or chose in the save
    /// dialog, or that this window saved there: Save may replace it without
    /// asking. False for New Project's name until its first save.
    bool pathIsOurs = false;
    /// The project came from a damaged file, of which only the part before
    /// the damage was read; cleared by a load or a save under a name chosen
    /// in the save dialog.
    bool loadedInPart = false;
    /// One history per project; the KR objects push their steps here.
    EditHistory History;

private:
    /// A recent item's caption for path.
    QString RecentCaption(const QString& path) const;
    /// Shows the changes of an undo or redo in the records' views.
    void ShowStepChanges(const StepChanges& changes);
    /// Sets the modified mark from the history and the changes outside it,
    /// the Undo and Redo items' captions and states, and the VRAM budget of
    /// the map the step may have changed.
    void FollowHistory();

    bool changedOutsideHistory_ = false;

    EditorControls Controls;
};

extern KRProject* gProject;
