#pragma once

#include "model/CollisionCode.h"

class ImageControl;

/// The collision code being composed on the Collision tab and its preview.
class KRColl {
public:
    KRColl();
    ~KRColl();
    KRColl(const KRColl&) = delete;
    KRColl& operator=(const KRColl&) = delete;

    /// Clears the preview and draws the shape of CurrentCode into it.
    void RedrawPreview();

    ImageControl* PreviewImage = nullptr;
    /// Left level 1, right level 1, solid below: the whole cell.
    CollisionCode CurrentCode{5};
};

extern KRColl* gColl;
