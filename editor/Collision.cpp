#include "editor/Collision.h"

#include "app/KaroForm.h"
#include "widgets/Controls.h"
#include "widgets/ImageControl.h"

#include <QRadioButton>
#include <array>

KRColl* gColl = nullptr;

namespace {

std::array<QRadioButton*, 3> Column(KRColl::Side side)
{
    if (side == KRColl::Side::Left)
        return {KaroForm->RadioButtonL1, KaroForm->RadioButtonL2, KaroForm->RadioButtonL3};
    return {KaroForm->RadioButtonR1, KaroForm->RadioButtonR2, KaroForm->RadioButtonR3};
}

} // namespace

KRColl::KRColl() : PreviewImage(KaroForm->ImageCollision)
{
    gColl = this;
    // A press that switched a column off must leave it unchecked.
    for (Side side : {Side::Left, Side::Right}) {
        for (QRadioButton* button : Column(side))
            KeepOffOnRelease(button, [side] { return gColl && gColl->LevelOf(side) == 0; });
    }
}

KRColl::~KRColl() { gColl = nullptr; }

void KRColl::RedrawPreview()
{
    PreviewImage->Paint([this](Canvas& canvas) {
        const int w = PreviewImage->PictureWidth(), h = PreviewImage->PictureHeight();
        // A 5-pixel white outline around the image with the brush inside
        // wipes the previous shape; the brush colour is the canvas's own.
        canvas.SetPenWidth(5);
        canvas.SetPenMode(PenMode::White);
        canvas.Rectangle({0, 0, w - 1, h - 1});
        canvas.SetPenMode(PenMode::Black);
        DrawShape(canvas, {8, 8, w - 11, h - 11}, CurrentCode);
    });
}

int KRColl::LevelOf(Side side) const { return side == Side::Left ? CurrentCode.Left() : CurrentCode.Right(); }

void KRColl::UncheckColumn(Side side)
{
    // An auto-exclusive radio button refuses to be unchecked directly.
    for (QRadioButton* button : Column(side)) {
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
}

void KRColl::SetLevel(Side side, int level)
{
    const int next = LevelOf(side) == level ? 0 : level;
    if (side == Side::Left)
        CurrentCode.SetLeft(next);
    else
        CurrentCode.SetRight(next);
    if (next == 0)
        UncheckColumn(side);
    RedrawPreview();
}

void KRColl::SetUp(bool up)
{
    CurrentCode.SetUp(up);
    RedrawPreview();
}
