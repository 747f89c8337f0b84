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

// The map commands take the undo copy first, so that Undo brings back the
// codes the cells had.
void TKaroForm::PUSetCollisionClick()
{
    MapRecord* map = Maps->Current;
    if (!map)
        return;
    const CollisionCode code = Coll->CurrentCode;
    Maps->SaveUndo();
    ShowEdit(DrawGrid1, SetCollision(*map, MenuViewMapBorder->isChecked(), DrawGrid1->Selection(), code));
}

void TKaroForm::PUClrCollisionClick()
{
    MapRecord* map = Maps->Current;
    if (!map)
        return;
    Maps->SaveUndo();
    ShowEdit(DrawGrid1, ClearCollision(*map, MenuViewMapBorder->isChecked(), DrawGrid1->Selection()));
}

// A tile's code is the default that travels with it into brushes: the
// selected tiles become the current brush with their new codes, also with
// no map. Undo covers map cells only.
void TKaroForm::PUTSetCollisionClick()
{
    TileSetRecord* tiles = Tiles->Current;
    if (!tiles)
        return;
    ShowEdit(DrawGrid2, SetTileCollision(*tiles, DrawGrid2->Selection(), Coll->CurrentCode));
    Brushes->Grab(DrawGrid2);
}

void TKaroForm::PUTClrCollisionClick()
{
    TileSetRecord* tiles = Tiles->Current;
    if (!tiles)
        return;
    ShowEdit(DrawGrid2, ClearTileCollision(*tiles, DrawGrid2->Selection()));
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
