#include "app/KaroForm.h"

void TKaroForm::MenuViewZoomActualClick() {}

void TKaroForm::MenuViewZoomInClick() {}

void TKaroForm::MenuViewZoomOutClick() {}

void TKaroForm::MenuViewMapGuideClick() {}

void TKaroForm::MenuViewMapGridClick() {}

void TKaroForm::MenuViewMapBorderClick() {}

void TKaroForm::PageControlChange() {}

void TKaroForm::DrawGrid1DrawCell(int, int, const Rect&, GridDrawState) {}
