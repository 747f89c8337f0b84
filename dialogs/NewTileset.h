#pragma once

#include "widgets/EntryDialog.h"
#include "widgets/Ui.h"

#include <string>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

/// The New Tileset dialog: a name, the tile width and height, the bitmap
/// to cut and whether half turns count as repeats. NewTileSet proposes the name and checks the entries while the
/// dialog is open (EntryDialog).
class TDialogNewTileset : public EntryDialog {
public:
    explicit TDialogNewTileset(const std::string& proposedName, QWidget* parent = nullptr);

    QFrame* Bevel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit0 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QPushButton* ButtonBrowse = nullptr;
    /// Off unless the user asks: a tile equal to an earlier one turned half
    /// round is then kept once, shown with both flip bits.
    QCheckBox* CheckHalfTurns = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    FileDialogSpec TileBitmapBrowseDlg{"", "Pictures (*.bmp *.png)|*.bmp;*.png", "", 0, ""};

    /// Shows the proposed name in the name field.
    void FormCreate(const std::string& proposedName);
    /// Picks the bitmap; cancelling clears the path. The focus then goes
    /// back to OK.
    void ButtonBrowseClick();
};
