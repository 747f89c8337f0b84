#include "app/KaroForm.h"

#include "editor/ExportMap.h"
#include "editor/ExportTiles.h"

void TKaroForm::MenuFileNewProjectClick() {}

void TKaroForm::MenuFileOpenClick() {}

void TKaroForm::MenuFileSaveClick() {}

void TKaroForm::MenuFileSaveAsClick() {}

void TKaroForm::MenuFileUser1Click(QAction*) {}

void TKaroForm::MenuExportMapClick()
{
    if (!CurrentUi().SaveFile(SaveDialogExportMap))
        return;
    ExportMap(SaveDialogExportMap.fileName);
}

void TKaroForm::MenuExportTilesClick()
{
    if (!CurrentUi().SaveFile(SaveDialogExportMap))
        return;
    ExportTiles(SaveDialogExportMap.fileName);
}
