#pragma once

#include "editor/EditorControls.h"
#include "model/RecentProjects.h"
#include "widgets/Ui.h"

#include <QString>
#include <array>
#include <string>
#include <string_view>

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
    /// recent list; runs on every activation of the main window. Silent:
    /// without a current directory it reads where it read last, and it
    /// reads only a regular file.
    void ReadSettings();
    /// Writes the recent list to KARO.ini in the directory of the last read.
    void WriteSettings();

    /// Starts an empty project: every map, brush and tile set goes, the
    /// path becomes Project<n>.kro in the current directory (n counting the
    /// New Projects of this run), the caption shows it, and the project is
    /// open with its commands enabled. Nothing is written.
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
    /// successful save, which clears the modified mark. The path enters the
    /// recent list either way. True when the file was saved.
    bool WriteProjectFile();
    /// Notes that saved data (maps, brushes, tile sets) changed: the caption
    /// gets its leading "*".
    void MarkModified();
    /// Before a command that would throw the project away: with unsaved
    /// changes, asks "Save changes to <file>?". True when the command may go
    /// on: nothing was modified, No, or Yes and the save succeeded.
    bool AskSaveChanges();

    /// Shows path in the main window's caption, after a "*" while the
    /// project holds unsaved changes.
    void SetCaption(const std::string& path);
    /// The information box after a successful save of what to path.
    void ShowSavedMessage(const std::string& what, const std::string& path);
    /// The error box after a failed save; returns Abort or Retry.
    MsgResult AskRetryFailedSave(const std::string& what, const std::string& path);

    int newProjectCount = 0;
    int recentCount = 0;
    std::string settingsDir;
    RecentPaths recentPaths;
    bool projectOpen = false;
    std::string projectPath;
    /// Saved data changed since the project was started, loaded or saved.
    bool modified = false;

private:
    /// A recent item's caption for path.
    QString RecentCaption(const QString& path) const;

    EditorControls Controls;
};

extern KRProject* gProject;
