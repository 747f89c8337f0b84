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
/// binary files), LZ77 compression and the name of the arrays, with the
/// map's VRAM budget shown above them.
class TDlgHardwareExport : public QDialog {
public:
    TDlgHardwareExport(const HardwareExportOptions& options, const std::string& name, const std::string& budget,
                       QWidget* parent = nullptr);

    HardwareExportOptions Options() const;
    std::string Name() const;

    QLabel* LabelBudget = nullptr;
    QRadioButton* RadioCArrays = nullptr;
    QRadioButton* RadioBinary = nullptr;
    QCheckBox* CheckLz77 = nullptr;
    QLabel* LabelName = nullptr;
    QLineEdit* EditName = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};
