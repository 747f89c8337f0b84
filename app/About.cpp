/*
 * Builds the About dialog in the constructor: a sunken panel with icon, product name, version and
 * a read-only text, above an OK button that closes it. The widgets have Qt parents, so destroying
 * the dialog destroys them too, and the member pointers must not be deleted by hand.
 */
#include "app/About.h"

#include "app/Glyphs.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName("AboutBox");
    setWindowTitle("About");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* inner = new QVBoxLayout(panel);

    ProgramIcon = new QLabel(panel);
    // The leading :: picks the free function, since the QLabel member of the same name hides it
    // here.
    ProgramIcon->setPixmap(::ProgramIcon().pixmap(32, 32));
    ProgramIcon->setAlignment(Qt::AlignCenter);

    ProductName = new QLabel("K.A.R.O ( Kinetic Area Route Organiser )", panel);
    QFont bold = ProductName->font();
    bold.setBold(true);
    bold.setPointSize(14);
    ProductName->setFont(bold);
    ProductName->setAlignment(Qt::AlignCenter);

    // The date is that of the last compilation of this source, so a build that skips it keeps the
    // older date.
    Version = new QLabel(QString("Version %1, built %2").arg(KARO_VERSION, __DATE__), panel);
    Version->setAlignment(Qt::AlignCenter);

    Comments = new QPlainTextEdit(panel);
    Comments->setReadOnly(true);
    Comments->setPlainText(
        "A tile map editor for Game Boy Advance programs.\n\n"
        "Cut palettised BMPs into de-duplicated tile sets, paint maps with brushes, "
        "mark collision shapes and export C source for your game.");
    Comments->setStyleSheet("QPlainTextEdit { background: #C0C0C0; }");
    Comments->setFixedHeight(90);

    inner->addWidget(ProgramIcon);
    inner->addWidget(ProductName);
    inner->addWidget(Version);
    inner->addWidget(Comments);

    OKButton = new QPushButton("OK", this);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(OKButton, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The size must be final before centring: a 400x300 dialog on a 1920x1040 area at the origin
    // moves to (959, 519) - (199, 149) = (760, 370).
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
