/*
 * Passes the tile set commands on to Tiles, a dropped picture's path included, and switches the
 * duplicate view itself.
 */
#include "app/KaroForm.h"

#include "editor/Tile.h"

#include <QAction>

void TKaroForm::MenuFileNewTileSetClick() { Tiles->NewTileSet(); }

void TKaroForm::MenuTilesDeleteSetClick() { Tiles->DeleteTileSet(true); }

void TKaroForm::RemoveDuplicateTiles1Click() { Tiles->RemoveDuplicates(); }
void TKaroForm::MenuTilesArrangePaletteClick() { Tiles->ArrangePalette(); }

void TKaroForm::MenuTilesReloadPictureClick() { Tiles->ReloadPicture(); }

void TKaroForm::ButtonReloadPictureClick() { Tiles->ReloadChangedPicture(); }

void TKaroForm::PanelBottomDropPicture(const std::string& path) { Tiles->NewTileSet(path); }

void TKaroForm::MenuViewShowDupsClick()
{
    // The tick holds the option's state, which CurrentViewSettings reads; the tile set itself is
    // not changed.
    MenuViewShowDups->setChecked(!MenuViewShowDups->isChecked());
    DrawGrid2->Invalidate();
}
