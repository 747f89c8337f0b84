/*
 * Builds the dialog that asks how a map's hardware export is to be written, and reads the answers
 * back from its widgets. The constructor fills the controls from the given options and name;
 * SetBudgets may then supply two budget texts, between which the 16-colour check box switches. The
 * widgets themselves hold the choices, so Options() and Name() give whatever is set at the moment
 * of the call, whether the dialog was accepted or not.
 */
#include "dialogs/HardwareExport.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The budget given here is shown whatever the state of Check4Bpp; the label follows the box only
// once SetBudgets has been called.
TDlgHardwareExport::TDlgHardwareExport(const HardwareExportOptions& options, const std::string& name,
                                       const std::string& budget, QWidget* parent)
    : QDialog(parent)
{
    setObjectName("DlgHardwareExport");
    setWindowTitle("Export For Hardware");
    auto* layout = new QVBoxLayout(this);

    LabelBudget = new QLabel(QString::fromStdString(budget), this);
    LabelBudget->setObjectName("LabelBudget");
    layout->addWidget(LabelBudget);

    auto* form = new QGroupBox("Files", this);
    auto* formLayout = new QVBoxLayout(form);
    // Both radio buttons have the group box as parent, which makes Qt treat them as exclusive:
    // checking one unchecks the other, so Options() needs to ask only one of them.
    RadioCArrays = new QRadioButton("C arrays (.c and .h)", form);
    RadioCArrays->setObjectName("RadioCArrays");
    RadioBinary = new QRadioButton("Binary files (.bin and a .h with their sizes)", form);
    RadioBinary->setObjectName("RadioBinary");
    (options.form == HardwareForm::Binary ? RadioBinary : RadioCArrays)->setChecked(true);
    CheckLz77 = new QCheckBox("LZ77-compressed for the BIOS (VRAM-safe)", form);
    CheckLz77->setObjectName("CheckLz77");
    CheckLz77->setChecked(options.lz77);
    formLayout->addWidget(RadioCArrays);
    formLayout->addWidget(RadioBinary);
    formLayout->addWidget(CheckLz77);
    Check4Bpp = new QCheckBox("16-colour tiles (4 bits per pixel, palette banks)", form);
    Check4Bpp->setObjectName("Check4Bpp");
    Check4Bpp->setChecked(options.fourBpp);
    formLayout->addWidget(Check4Bpp);
    layout->addWidget(form);

    auto* nameRow = new QHBoxLayout;
    LabelName = new QLabel("Array name :", this);
    LabelName->setObjectName("LabelName");
    EditName = new QLineEdit(QString::fromStdString(name), this);
    EditName->setObjectName("EditName");
    // Also cuts a longer name passed to the constructor down to its first 63 characters, since the
    // text is already in the field.
    EditName->setMaxLength(63);
    LabelName->setBuddy(EditName);
    nameRow->addWidget(LabelName);
    nameRow->addWidget(EditName, 1);
    layout->addLayout(nameRow);

    auto* buttons = new QDialogButtonBox(this);
    OKBtn = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    CancelBtn->setObjectName("CancelBtn");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Ties the dialog to the size its layout asks for: the user cannot resize it, and it adapts by
    // itself when a budget text of another length is put into the label.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// May be called again to replace the texts: the toggle handler reads budgets_ when it runs, so it
// shows the new ones without being connected anew.
void TDlgHardwareExport::SetBudgets(const std::string& eightBits, const std::string& fourBits)
{
    // Has to be read before the two assignments below. Once a text that is not empty is stored,
    // later calls skip the connect and handlers do not pile up.
    const bool first = budgets_[0].isEmpty() && budgets_[1].isEmpty();
    budgets_[0] = QString::fromStdString(eightBits);
    budgets_[1] = QString::fromStdString(fourBits);
    LabelBudget->setText(budgets_[Check4Bpp->isChecked() ? 1 : 0]);
    if (first)
        connect(Check4Bpp, &QCheckBox::toggled, this, [this](bool on) { LabelBudget->setText(budgets_[on ? 1 : 0]); });
}

HardwareExportOptions TDlgHardwareExport::Options() const
{
    // The values are matched to the struct's fields by position: form, LZ77, 4 bits per pixel.
    return {RadioBinary->isChecked() ? HardwareForm::Binary : HardwareForm::CArrays, CheckLz77->isChecked(),
            Check4Bpp->isChecked()};
}

// Blanks at both ends are dropped, so " level1 " gives "level1" and a field of blanks gives an
// empty string; OK accepts the dialog in either case.
std::string TDlgHardwareExport::Name() const { return EditName->text().trimmed().toStdString(); }
