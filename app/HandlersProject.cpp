#include "app/KaroForm.h"

#include "editor/ExportHardware.h"
#include "editor/ExportMap.h"
#include "editor/ExportTiles.h"
#include "editor/Map.h"
#include "editor/Project.h"
#include "editor/Tile.h"
#include "editor/TmxCommands.h"
#include "files/ExportFraming.h"
#include "widgets/Handler.h"

#include <QAction>
#include <QByteArray>
#include <QCloseEvent>
#include <filesystem>

// New Project, Open and the recent items first offer to save unsaved
// changes; Cancel there, or a save that did not succeed, ends the command.

void TKaroForm::MenuFileNewProjectClick()
{
    if (Project->AskSaveChanges())
        Project->NewProject();
}

void TKaroForm::MenuFileOpenClick()
{
    if (!Project->AskSaveChanges() || !CurrentUi().OpenFile(OpenDialogProject))
        return;
    // A file that cannot be read leaves everything as it was, the state of
    // the commands included.
    if (Project->ReadProjectFile(OpenDialogProject.fileName))
        EnableProjectCommands();
}

void TKaroForm::MenuFileSaveClick() { Project->Save(); }

void TKaroForm::MenuFileSaveAsClick() { Project->SaveAs(); }

// The item keeps the path as its data: its caption is escaped and may be
// shortened.
void TKaroForm::MenuFileUser1Click(QAction* sender)
{
    const std::string path = sender->data().toByteArray().toStdString();
    if (path.empty() || !Project->AskSaveChanges())
        return;
    if (Project->ReadProjectFile(path))
        EnableProjectCommands();
}

bool TKaroForm::FormCloseQuery() { return Project->AskSaveChanges(); }

// The settings are read first, as the window's activation would read them,
// so that the recent list keeps its order with the opened project in it and
// the project shows with the view options of the last run.
void TKaroForm::OpenProjectAtStart(const std::string& path)
{
    if (const std::optional<ViewSettings> view = Project->ReadSettings())
        ApplyViewSettings(*view);
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (Project->ReadProjectFile(error ? path : absolute.lexically_normal().string()))
        EnableProjectCommands();
}

void TKaroForm::closeEvent(QCloseEvent* event)
{
    // Stays open unless the question let it go; so does an error on the way.
    bool close = false;
    RunHandler([&] { close = FormCloseQuery(); });
    if (close)
        event->accept();
    else
        event->ignore();
}

// Each export proposes its own name beside the project file, so that Enter
// never overwrites one export with another.
void TKaroForm::MenuExportMapClick()
{
    SaveDialogExportMap.title = "Export Map";
    SaveDialogExportMap.fileName = Maps->Current ? ProposedExportPath(Project->projectPath, Maps->Current->Name) : "";
    if (!CurrentUi().SaveFile(SaveDialogExportMap))
        return;
    ExportMap(SaveDialogExportMap.fileName);
}

void TKaroForm::MenuExportHardwareClick()
{
    ExportHardware(this, SaveDialogExportHardware);
}

void TKaroForm::MenuExportTilesClick()
{
    SaveDialogExportMap.title = "Export Tiles";
    SaveDialogExportMap.fileName = Tiles->Current ? ProposedExportPath(Project->projectPath, Tiles->Current->Name) : "";
    if (!CurrentUi().SaveFile(SaveDialogExportMap))
        return;
    ExportTiles(SaveDialogExportMap.fileName);
}

void TKaroForm::MenuExportMapTmxClick() { ExportMapTmx(SaveDialogExportTmx); }

void TKaroForm::MenuFileImportTmxClick() { ImportTmxMap(OpenDialogTmx); }
