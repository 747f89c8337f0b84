#include "dialogs/NewMap.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

QLineEdit* SizeEdit(QWidget* parent, const char* name, int x, int y)
{
    auto* edit = new QLineEdit("64", parent);
    edit->setObjectName(name);
    edit->setGeometry(x, y, 49, 21);
    edit->setMaxLength(3);
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    return edit;
}

QLabel* Caption(QWidget* parent, const char* name, const char* text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(x, y);
    label->adjustSize();
    return label;
}

} // namespace

TDlgNewMap::TDlgNewMap(const std::string& proposedName, QWidget* parent) : EntryDialog(parent)
{
    setObjectName("DlgNewMap");
    setWindowTitle("New Map");
    // A fixed dialog border with a title bar but no system menu or buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(313, 168);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 297, 117);

    // The labels take the size of their text; the fields keep clear of them
    // in the desktop's font, the name and the height ending at one edge.
    Label1 = Caption(this, "Label1", "Map Name :", 24, 35);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setGeometry(104, 32, 185, 21);
    Label2 = Caption(this, "Label2", "Map Width :", 24, 79);
    Edit2 = SizeEdit(this, "Edit2", 104, 76);
    Label3 = Caption(this, "Label3", "Map Height", 164, 79);
    Edit3 = SizeEdit(this, "Edit3", 240, 76);

    OKBtn = new QPushButton("OK", this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setGeometry(79, 134, 75, 25);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    CancelBtn = new QPushButton("Cancel", this);
    CancelBtn->setObjectName("CancelBtn");
    CancelBtn->setGeometry(159, 134, 75, 25);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    // The fields first, then the buttons; the dialog opens in the name field.
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, OKBtn);
    setTabOrder(OKBtn, CancelBtn);
    Edit1->setFocus();

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormCreate(proposedName);
}

void TDlgNewMap::FormCreate(const std::string& proposedName) { Edit1->setText(QString::fromStdString(proposedName)); }
