#include "app/KaroForm.h"

void TKaroForm::MenuViewCollisionClick() {}

void TKaroForm::PUSetCollisionClick() {}

void TKaroForm::PUClrCollisionClick() {}

void TKaroForm::PUTSetCollisionClick() {}

void TKaroForm::PUTClrCollisionClick() {}

void TKaroForm::RadioButtonL1MouseDown() {}

void TKaroForm::RadioButtonL2MouseDown() {}

void TKaroForm::RadioButtonL3MouseDown() {}

void TKaroForm::RadioButtonR1MouseDown() {}

void TKaroForm::RadioButtonR2MouseDown() {}

void TKaroForm::RadioButtonR3MouseDown() {}

void TKaroForm::RadioButtonUMouseDown() {}

void TKaroForm::RadioButtonDMouseDown() {}

