#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

/// The New Map dialog: a name, proposed as "Map_<n>", and a width and a
/// height of at most three characters each. It checks nothing itself; the
/// New Map command reads and limits the fields.
class TDlgNewMap : public QDialog {
public:
    explicit TDlgNewMap(QWidget* parent = nullptr);

    /// Proposes the name of the next map from the maps added so far.
    void FormCreate();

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
