#include "app/KaroForm.h"

void TKaroForm::MenuEditCopyClick() {}

void TKaroForm::MenuEditPasteClick() {}

void TKaroForm::ComboBox1Change() {}

void TKaroForm::ButtonCreateBrushClick() {}

void TKaroForm::ButtonBrushDeleteClick() {}

void TKaroForm::DrawGrid3DrawCell(int, int, const Rect&, GridDrawState) {}

void TKaroForm::MenuViewBrushScaledClick() {}

// The map pop-up's brush items do what the Edit menu's Copy and Paste do.
void TKaroForm::PUGrabBrushClick() { MenuEditCopyClick(); }

void TKaroForm::PUPasteBrushClick() { MenuEditPasteClick(); }
