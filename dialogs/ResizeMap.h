#pragma once

#include "widgets/EntryDialog.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

/// The Resize Map dialog: the new width and height, showing the map's own
/// size to start with, and where the old cells stay, one of nine anchors
/// (top-left checked). The Resize Map command checks the sizes while the
/// dialog is open (EntryDialog).
class TDlgResizeMap : public EntryDialog {
public:
    TDlgResizeMap(int width, int height, QWidget* parent = nullptr);

    /// The checked anchor, 0 (top-left) to 8 (bottom-right) row by row.
    int Anchor() const;

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* Label3 = nullptr;
    /// The anchors row by row: top-left, top, top-right, left, ...
    std::array<QRadioButton*, 9> Anchors{};
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};
