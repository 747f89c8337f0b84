#include "app/KaroForm.h"

#include "editor/ExportTiles.h"

void TKaroForm::MenuFileNewProjectClick() {}

void TKaroForm::MenuFileOpenClick() {}

void TKaroForm::MenuFileSaveClick() {}

void TKaroForm::MenuFileSaveAsClick() {}

void TKaroForm::MenuFileUser1Click(QAction*) {}

void TKaroForm::MenuExportMapClick() {}

void TKaroForm::MenuExportTilesClick()
{
    if (!CurrentUi().SaveFile(SaveDialogExportMap))
        return;
    ExportTiles(SaveDialogExportMap.fileName);
}
