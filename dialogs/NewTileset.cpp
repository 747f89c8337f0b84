/*
 * Builds the dialog at fixed pixel positions and wires its buttons. The constructor creates the
 * controls as children of the dialog, which deletes them with itself, and fills in the proposed
 * name last. Browsing carries the chosen path through TileBitmapBrowseDlg into Edit3. OK and
 * Cancel only accept or reject; the entries stay in the fields as text.
 */
#include "dialogs/NewTileset.h"

#include "app/Glyphs.h"
#include "widgets/Handler.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

// Returns the control with its own type, so that creating, naming and placing it fit in one
// assignment to a member.
template <typename T>
T* Place(T* control, const char* name, int left, int top, int width, int height)
{
    control->setObjectName(name);
    control->setGeometry(left, top, width, height);
    return control;
}

} // namespace

TDialogNewTileset::TDialogNewTileset(const std::string& proposedName, QWidget* parent) : EntryDialog(parent)
{
    setObjectName("DialogNewTileset");
    setWindowTitle("Create New Tileset");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(305, 194);

    Bevel1 = Place(new QFrame(this), "Bevel1", 8, 8, 289, 145);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // The labels reach to 4 pixels before their fields and one pixel above
    // and below the form's 13, room for the desktop's font; the name field
    // gives way to the longest caption.
    Label1 = Place(new QLabel("Tile Set Name :", this), "Label1", 32, 27, 92, 15);
    Edit0 = Place(new QLineEdit(this), "Edit0", 128, 24, 153, 21);
    // The limit holds for setText too, so FormCreate shows at most the first 20 characters of a
    // longer proposal.
    Edit0->setMaxLength(20);
    Label2 = Place(new QLabel("Tiles Width :", this), "Label2", 32, 59, 76, 15);
    Edit1 = Place(new QLineEdit("8", this), "Edit1", 112, 56, 25, 21);
    // Limits the length alone: 99 is the largest number that fits, but letters, 0 and an empty
    // field can still be entered.
    Edit1->setMaxLength(2);
    Edit1->setAttribute(Qt::WA_InputMethodEnabled, false);
    Label3 = Place(new QLabel("Tiles Height", this), "Label3", 160, 59, 76, 15);
    Edit2 = Place(new QLineEdit("8", this), "Edit2", 240, 56, 25, 21);
    Edit2->setMaxLength(2);
    Edit2->setAttribute(Qt::WA_InputMethodEnabled, false);
    Label4 = Place(new QLabel("Tile Bitmap", this), "Label4", 32, 91, 76, 15);
    Edit3 = Place(new QLineEdit(this), "Edit3", 112, 88, 129, 21);
    // Ends at 248 + 33 = 281, flush with the name field's 128 + 153.
    ButtonBrowse = Place(new QPushButton(this), "ButtonBrowse", 248, 88, 33, 21);
    ButtonBrowse->setIcon(Glyph("ButtonOpenProject"));
    CheckHalfTurns =
        Place(new QCheckBox("Merge tiles that match turned half round", this), "CheckHalfTurns", 28, 120, 265, 19);
    OKBtn = Place(new QPushButton("OK", this), "OKBtn", 132, 160, 75, 25);
    OKBtn->setDefault(true);
    CancelBtn = Place(new QPushButton("Cancel", this), "CancelBtn", 212, 158, 75, 25);

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonBrowse, &QPushButton::clicked, this, [this] { RunHandler([this] { ButtonBrowseClick(); }); });

    // The fields first, in reading order, then the buttons; the dialog
    // opens in the name field.
    setTabOrder(Edit0, Edit1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, ButtonBrowse);
    setTabOrder(ButtonBrowse, CheckHalfTurns);
    setTabOrder(CheckHalfTurns, OKBtn);
    setTabOrder(OKBtn, CancelBtn);
    Edit0->setFocus();

    // Needs the size set above. rect() starts at 0, 0, so its centre is the offset from the
    // dialog's corner: on a free area of 1920 x 1080 at 0, 0 the corner goes to 959 - 152 = 807
    // and 539 - 96 = 443.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormCreate(proposedName);
}

void TDialogNewTileset::FormCreate(const std::string& proposedName)
{
    Edit0->setText(QString::fromStdString(proposedName));
}

void TDialogNewTileset::ButtonBrowseClick()
{
    if (CurrentUi().OpenPicture(TileBitmapBrowseDlg))
        Edit3->setText(QString::fromStdString(TileBitmapBrowseDlg.fileName));
    else
        Edit3->clear();
    // Left on the browse button, the focus would make Enter browse again
    // instead of accepting the dialog.
    OKBtn->setFocus();
}
