#include "dialogs/NewBrush.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

namespace {

template <typename T>
T* Place(T* control, const char* name, int left, int top, int width, int height)
{
    control->setObjectName(name);
    control->setGeometry(left, top, width, height);
    return control;
}

// Where the edit box starts and ends; its left edge gives way to a label
// text that the desktop font makes wider than the room before it.
constexpr int EditLeft = 128;
constexpr int EditRight = 128 + 121;
constexpr int LabelGap = 4;

} // namespace

TDlgNewBrush::TDlgNewBrush(QWidget* parent) : EntryDialog(parent)
{
    setObjectName("DlgNewBrush");
    setWindowTitle("Create New Brush");
    // A fixed dialog border with a title bar but no system menu or buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(283, 105);

    Bevel1 = Place(new QFrame(this), "Bevel1", 8, 8, 265, 49);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Label1 = new QLabel("New Brush  Name :", this);
    Label1->setObjectName("Label1");
    Label1->move(32, 24);
    Label1->adjustSize();
    const int editLeft = std::max(EditLeft, Label1->geometry().right() + 1 + LabelGap);
    Edit1 = Place(new QLineEdit(this), "Edit1", editLeft, 21, EditRight - editLeft, 21);

    OKBtn = Place(new QPushButton("OK", this), "OKBtn", 63, 68, 75, 25);
    OKBtn->setDefault(true);
    CancelBtn = Place(new QPushButton("Cancel", this), "CancelBtn", 151, 68, 75, 25);
    // Esc rejects the dialog, as the Cancel button does.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(Edit1, OKBtn);
    setTabOrder(OKBtn, CancelBtn);
    Edit1->setFocus();

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
