#pragma once

#include "editor/EditorControls.h"
#include "model/CollisionCode.h"

class ImageControl;
class QRadioButton;

/// The collision code being composed on the Collision tab and its preview.
class KRColl {
public:
    enum class Side { Left, Right };

    explicit KRColl(const EditorControls& controls);
    ~KRColl();
    KRColl(const KRColl&) = delete;
    KRColl& operator=(const KRColl&) = delete;

    /// Clears the preview and draws the shape of CurrentCode into it.
    void RedrawPreview();
    /// Sets the level (1 to 3) of side, or switches the side off when it
    /// already has that level, unchecking the side's three radio buttons.
    void SetLevel(Side side, int level);
    /// Sets or clears the up flag: the solid part above or below the edge.
    void SetUp(bool up);

    ImageControl* PreviewImage = nullptr;
    /// Left level 1, right level 1, solid below: the whole cell.
    CollisionCode CurrentCode{5};

    /// The level of side in CurrentCode.
    int LevelOf(Side side) const;

private:
    /// The three level buttons of side.
    const std::array<QRadioButton*, 3>& Column(Side side) const;
    void UncheckColumn(Side side);

    EditorControls Controls;
};

extern KRColl* gColl;
