#include "app/KaroForm.h"

void TKaroForm::PageControlTilesChange() {}

void TKaroForm::DrawGrid2Click() {}

void TKaroForm::DrawGrid2MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}

void TKaroForm::DrawGrid2DrawCell(int, int, const Rect&, GridDrawState) {}
