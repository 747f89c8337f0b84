#include "app/KaroForm.h"

#include "editor/Map.h"

void TKaroForm::MenuFileNewMapClick() { Maps->NewMap(); }

void TKaroForm::MenuMapDeleteClick() { Maps->DeleteMap(true); }

void TKaroForm::MenuMapClearMapClick() {}

void TKaroForm::ButtonUndoClick() {}

void TKaroForm::MenuEditMapBlockClick() {}

void TKaroForm::MenuEditBlockHFlipClick() {}

void TKaroForm::MenuEditBlockVFlipClick() {}

void TKaroForm::DrawGrid1Click() {}

void TKaroForm::DrawGrid1KeyDown(int, Qt::KeyboardModifiers) {}

void TKaroForm::DrawGrid1MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}

void TKaroForm::DrawGrid1MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, int, int) {}

void TKaroForm::DrawGrid1MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}

// The pop-up items and the tool button do what their menu items do.
void TKaroForm::PUUndoClick() { ButtonUndoClick(); }

void TKaroForm::PUXFlipClick() { MenuEditBlockVFlipClick(); }

void TKaroForm::PUYFlipClick() { MenuEditBlockHFlipClick(); }

void TKaroForm::ButtonBrushSelOnClick() { MenuEditMapBlockClick(); }
