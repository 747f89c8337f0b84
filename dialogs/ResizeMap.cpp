/*
 * Builds the dialog from nested layouts, so that its size follows the captions and the font, and
 * reports the chosen anchor. The constructor fills in the sizes it is given; the edited sizes then
 * stand as text in Edit1 and Edit2, and Anchor() turns the checked radio button into a number. No
 * map is touched here.
 */
#include "dialogs/ResizeMap.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QLineEdit* SizeEdit(QWidget* parent, const char* name, int value)
{
    auto* edit = new QLineEdit(QString::number(value), parent);
    edit->setObjectName(name);
    // Cuts text that is already there as well: a value of 1000 would show as 100, so value must
    // have at most three digits.
    edit->setMaxLength(3);
    edit->setFixedWidth(49);
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    return edit;
}

} // namespace

TDlgResizeMap::TDlgResizeMap(int width, int height, QWidget* parent) : EntryDialog(parent)
{
    setObjectName("DlgResizeMap");
    setWindowTitle("Resize Map");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);

    auto* layout = new QVBoxLayout(this);
    auto* sizes = new QGridLayout;
    Label1 = new QLabel("Map Width :", this);
    Label1->setObjectName("Label1");
    Edit1 = SizeEdit(this, "Edit1", width);
    Label2 = new QLabel("Map Height :", this);
    Label2->setObjectName("Label2");
    Edit2 = SizeEdit(this, "Edit2", height);
    sizes->addWidget(Label1, 0, 0);
    sizes->addWidget(Edit1, 0, 1);
    sizes->addWidget(Label2, 1, 0);
    sizes->addWidget(Edit2, 1, 1);
    layout->addLayout(sizes);

    Label3 = new QLabel("Keep the cells at :", this);
    Label3->setObjectName("Label3");
    layout->addWidget(Label3);
    auto* anchors = new QGridLayout;
    const char* const tips[9] = {"Top Left", "Top",          "Top Right", "Left",        "Centre",
                                 "Right",    "Bottom Left", "Bottom",    "Bottom Right"};
    for (int i = 0; i < 9; ++i) {
        Anchors[size_t(i)] = new QRadioButton(this);
        Anchors[size_t(i)]->setObjectName(QString("Anchor%1").arg(i));
        Anchors[size_t(i)]->setToolTip(tips[i]);
        // Index 5 goes to row 5 / 3 = 1, column 5 % 3 = 2, the place its tip calls Right; the tips
        // and Anchor() rely on this order.
        anchors->addWidget(Anchors[size_t(i)], i / 3, i % 3);
    }
    // Radio buttons of one parent exclude each other, so checking another one clears this one.
    Anchors[0]->setChecked(true);
    auto* anchorRow = new QHBoxLayout;
    anchorRow->addLayout(anchors);
    anchorRow->addStretch();
    layout->addLayout(anchorRow);

    auto* buttons = new QHBoxLayout;
    OKBtn = new QPushButton("OK", this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    CancelBtn = new QPushButton("Cancel", this);
    CancelBtn->setObjectName("CancelBtn");
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    // Holds the dialog at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

int TDlgResizeMap::Anchor() const
{
    for (int i = 0; i < 9; ++i)
        if (Anchors[size_t(i)]->isChecked())
            return i;
    // With no button checked the answer is the top-left anchor, the same as the initial choice.
    return 0;
}
