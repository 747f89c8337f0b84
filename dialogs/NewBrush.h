#pragma once

#include "widgets/EntryDialog.h"


class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

/// The New Brush dialog: one name field. CreateNamed checks the name while
/// the dialog is open (EntryDialog) and refuses what it cannot take.
class TDlgNewBrush : public EntryDialog {
public:
    explicit TDlgNewBrush(QWidget* parent = nullptr);

    QFrame* Bevel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};
