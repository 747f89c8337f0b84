#pragma once

#include "widgets/EntryDialog.h"

#include <string>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

/// The New Map dialog: a name and a width and a height of at most three
/// characters each. The New Map command proposes the name and checks and
/// limits the fields while the dialog is open (EntryDialog).
class TDlgNewMap : public EntryDialog {
public:
    explicit TDlgNewMap(const std::string& proposedName, QWidget* parent = nullptr);

    /// Shows the proposed name in the name field.
    void FormCreate(const std::string& proposedName);

    QFrame* Bevel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};
