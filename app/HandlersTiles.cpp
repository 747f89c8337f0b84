#include "app/KaroForm.h"

void TKaroForm::MenuFileNewTileSetClick() {}

void TKaroForm::MenuTilesDeleteSetClick() {}

void TKaroForm::RemoveDuplicateTiles1Click() {}

void TKaroForm::MenuViewShowDupsClick() {}

