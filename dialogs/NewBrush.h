#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

/// The New Brush dialog: one name field. It checks nothing; CreateNamed
/// reads the name after OK and refuses what it cannot take.
class TDlgNewBrush : public QDialog {
public:
    explicit TDlgNewBrush(QWidget* parent = nullptr);

    QFrame* Bevel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};
