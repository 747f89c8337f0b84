#include "app/KaroForm.h"

#include "editor/Collision.h"

void TKaroForm::MenuViewCollisionClick() {}

void TKaroForm::PUSetCollisionClick() {}

void TKaroForm::PUClrCollisionClick() {}

void TKaroForm::PUTSetCollisionClick() {}

void TKaroForm::PUTClrCollisionClick() {}

// Bound to mouse press, so that a press on the checked button switches its
// level off; keyboard selection leaves the code alone.
void TKaroForm::RadioButtonL1MouseDown() { Coll->SetLevel(KRColl::Side::Left, 1); }

void TKaroForm::RadioButtonL2MouseDown() { Coll->SetLevel(KRColl::Side::Left, 2); }

void TKaroForm::RadioButtonL3MouseDown() { Coll->SetLevel(KRColl::Side::Left, 3); }

void TKaroForm::RadioButtonR1MouseDown() { Coll->SetLevel(KRColl::Side::Right, 1); }

void TKaroForm::RadioButtonR2MouseDown() { Coll->SetLevel(KRColl::Side::Right, 2); }

void TKaroForm::RadioButtonR3MouseDown() { Coll->SetLevel(KRColl::Side::Right, 3); }

void TKaroForm::RadioButtonUMouseDown() { Coll->SetUp(true); }

void TKaroForm::RadioButtonDMouseDown() { Coll->SetUp(false); }
