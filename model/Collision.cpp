/*
 * Publishes the collision code composer through gColl for as long as it lives and paints its
 * current code into the form's preview image; KaroForm must exist before the composer is
 * constructed.
 */
#include "model/Collision.h"

#include "app/KaroForm.h"
#include "platform/ImageControl.h"

KRColl* gColl = nullptr;

KRColl::KRColl() : PreviewImage(KaroForm->ImageCollision) { gColl = this; }

KRColl::~KRColl() { gColl = nullptr; }

void KRColl::RedrawPreview()
{
    PreviewImage->Paint([this](Canvas& canvas) {
        const int w = PreviewImage->PictureWidth(), h = PreviewImage->PictureHeight();
        canvas.SetPenWidth(5);
        canvas.SetPenMode(PenMode::White);
        canvas.Rectangle({0, 0, w - 1, h - 1});
        canvas.SetPenMode(PenMode::Black);
        DrawShape(canvas, {8, 8, w - 11, h - 11}, CurrentCode);
    });
}
