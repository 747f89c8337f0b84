#include "app/KaroForm.h"

#include "editor/Tile.h"

#include <QAction>

void TKaroForm::MenuFileNewTileSetClick() { Tiles->NewTileSet(); }

void TKaroForm::MenuTilesDeleteSetClick() { Tiles->DeleteTileSet(true); }

void TKaroForm::RemoveDuplicateTiles1Click() { Tiles->RemoveDuplicates(); }

void TKaroForm::MenuViewShowDupsClick()
{
    MenuViewShowDups->setChecked(!MenuViewShowDups->isChecked());
    DrawGrid2->Invalidate();
}
