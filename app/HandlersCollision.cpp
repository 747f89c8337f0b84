#include "app/KaroForm.h"

#include "editor/Brush.h"
#include "editor/Collision.h"
#include "editor/Map.h"
#include "editor/Project.h"
#include "editor/Tile.h"
#include "model/MapEdit.h"

#include <QAction>
#include <QCheckBox>

namespace {

/// Set while MenuViewCollisionClick runs: whatever the check box's state
/// change raises must not run the switch a second time.
bool SwitchingCollisionView = false;

} // namespace

// Both the View menu item and the Collision tab's check box run this; the
// two always show the same state.
void TKaroForm::MenuViewCollisionClick()
{
    if (SwitchingCollisionView)
        return;
    SwitchingCollisionView = true;
    const bool visible = !MenuViewCollision->isChecked();
    MenuViewCollision->setChecked(visible);
    CheckBoxViewCollision->setChecked(visible);
    DrawGrid1->Invalidate();
    DrawGrid2->Invalidate();
    DrawGrid3->Invalidate();
    SwitchingCollisionView = false;
}

void TKaroForm::PUSetCollisionClick()
{
    const CollisionCode code = Coll->CurrentCode;
    const GridRect selection = DrawGrid1->Selection();
    Maps->EditCurrent("Set Collision", [code, selection](MapRecord& map, bool border) {
        return SetCollision(map, border, selection, code);
    });
}

void TKaroForm::PUClrCollisionClick()
{
    const GridRect selection = DrawGrid1->Selection();
    Maps->EditCurrent("Clr Collision",
                      [selection](MapRecord& map, bool border) { return ClearCollision(map, border, selection); });
}

// A tile's code is the default that travels with it into brushes: the
// selected tiles become the current brush with their new codes, also with
// no map. The layout's change is a step of its own; the brush is not saved.
void TKaroForm::PUTSetCollisionClick()
{
    if (!Tiles->Current)
        return;
    const CollisionCode code = Coll->CurrentCode;
    const GridRect selection = DrawGrid2->Selection();
    Tiles->EditCurrentLayout("Set Tile Collision", [code, selection](TileSetRecord& tiles) {
        return SetTileCollision(tiles, selection, code);
    });
    Brushes->Grab(DrawGrid2);
}

void TKaroForm::PUTClrCollisionClick()
{
    if (!Tiles->Current)
        return;
    const GridRect selection = DrawGrid2->Selection();
    Tiles->EditCurrentLayout("Clr Tile Collision",
                             [selection](TileSetRecord& tiles) { return ClearTileCollision(tiles, selection); });
    Brushes->Grab(DrawGrid2);
}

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
