#pragma once

#include "files/HardwareExport.h"

#include <QDialog>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

/// The Export > For Hardware dialog: the form of the files (C arrays or
/// binary files), LZ77 compression, 16-colour tiles and the name of the arrays, with the
/// map's VRAM budget shown above them.
class TDlgHardwareExport : public QDialog {
public:
    TDlgHardwareExport(const HardwareExportOptions& options, const std::string& name, const std::string& budget,
                       QWidget* parent = nullptr);

    /// The budget at 8 and at 4 bits per pixel: the label shows the one the
    /// check box chooses, and follows it.
    void SetBudgets(const std::string& eightBits, const std::string& fourBits);

    HardwareExportOptions Options() const;
    std::string Name() const;

    QLabel* LabelBudget = nullptr;
    QRadioButton* RadioCArrays = nullptr;
    QRadioButton* RadioBinary = nullptr;
    QCheckBox* CheckLz77 = nullptr;
    QCheckBox* Check4Bpp = nullptr;
    QLabel* LabelName = nullptr;
    QLineEdit* EditName = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

private:
    QString budgets_[2];
};
