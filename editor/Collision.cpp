#include "editor/Collision.h"

#include "widgets/Controls.h"
#include "widgets/ImageControl.h"

#include <QRadioButton>
#include <array>

KRColl* gColl = nullptr;

KRColl::KRColl(const EditorControls& controls) : PreviewImage(controls.ImageCollision), Controls(controls)
{
    gColl = this;
    // A press that switched a column off must leave it unchecked.
    for (Side side : {Side::Left, Side::Right}) {
        for (QRadioButton* button : Column(side))
            KeepOffOnRelease(button, [side] { return gColl && gColl->LevelOf(side) == 0; });
    }
}

KRColl::~KRColl() { gColl = nullptr; }

const std::array<QRadioButton*, 3>& KRColl::Column(Side side) const
{
    return side == Side::Left ? Controls.LeftLevels : Controls.RightLevels;
}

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
