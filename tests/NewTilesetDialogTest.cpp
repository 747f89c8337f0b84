/*
 * Checks a dialog that asks for a new tile set's name, tile size and bitmap. Most tests build it
 * directly and work its controls; one reaches it through NewTileSet on the form. File dialogs and
 * modal dialogs are answered through the fixture's ui, so an answer must be set before the click
 * or call that opens the dialog. The ui also records the file dialogs that were opened, which the
 * browse tests count.
 */
#include "dialogs/NewTileset.h"

#include "editor/Project.h"
#include "editor/Tile.h"
#include "support/Fixtures.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using NewTilesetDialog = FormTest;

TEST_F(NewTilesetDialog, ControlsSitWhereTheFormPutsThem)
{
    TDialogNewTileset dialog("TileSet1");
    EXPECT_EQ(dialog.windowTitle(), "Create New Tileset");
    EXPECT_EQ(dialog.size(), QSize(305, 194));
    struct Case {
        QWidget* control;
        QRect place;
        QString text;
    };
    const std::vector<Case> cases = {
        {dialog.Bevel1, {8, 8, 289, 145}, ""},
        {dialog.Label1, {32, 27, 92, 15}, "Tile Set Name :"},
        {dialog.Edit0, {128, 24, 153, 21}, "TileSet1"},
        {dialog.Label2, {32, 59, 76, 15}, "Tiles Width :"},
        {dialog.Edit1, {112, 56, 25, 21}, "8"},
        {dialog.Label3, {160, 59, 76, 15}, "Tiles Height"},
        {dialog.Edit2, {240, 56, 25, 21}, "8"},
        {dialog.Label4, {32, 91, 76, 15}, "Tile Bitmap"},
        {dialog.Edit3, {112, 88, 129, 21}, ""},
        {dialog.ButtonBrowse, {248, 88, 33, 21}, ""},
        {dialog.CheckHalfTurns, {28, 120, 265, 19}, "Merge tiles that match turned half round"},
        {dialog.OKBtn, {132, 160, 75, 25}, "OK"},
        {dialog.CancelBtn, {212, 158, 75, 25}, "Cancel"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.control->geometry(), c.place) << c.control->objectName().toStdString();
        // A control that is no label, edit box or button leaves this empty, so the table gives an
        // empty text for it.
        QString text;
        if (auto* label = qobject_cast<QLabel*>(c.control))
            text = label->text();
        else if (auto* edit = qobject_cast<QLineEdit*>(c.control))
            text = edit->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(c.control))
            text = button->text();
        EXPECT_EQ(text, c.text) << c.control->objectName().toStdString();
    }
    EXPECT_EQ(dialog.Edit0->maxLength(), 20);
    EXPECT_EQ(dialog.Edit1->maxLength(), 2);
    EXPECT_EQ(dialog.Edit2->maxLength(), 2);
    EXPECT_FALSE(dialog.Edit1->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_TRUE(dialog.OKBtn->isDefault());
    EXPECT_FALSE(dialog.CheckHalfTurns->isChecked());
    EXPECT_EQ(dialog.TileBitmapBrowseDlg.filter, "Pictures (*.bmp *.png)|*.bmp;*.png");
}

TEST_F(NewTilesetDialog, OpensInTheNameAndTabsThroughTheFieldsThenTheButtons)
{
    TDialogNewTileset dialog("TileSet1");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.focusWidget(), dialog.Edit0);
    // Edit0 stands at the end again so that the last step checks that Tab wraps round to the
    // start.
    const std::vector<QWidget*> order = {dialog.Edit0,          dialog.Edit1, dialog.Edit2,     dialog.Edit3,
                                         dialog.ButtonBrowse,   dialog.CheckHalfTurns,
                                         dialog.OKBtn,          dialog.CancelBtn, dialog.Edit0};
    for (size_t i = 0; i + 1 < order.size(); ++i) {
        QWidget* next = order[i]->nextInFocusChain();
        // The focus chain also links widgets that Tab passes over, such as labels, so those
        // without TabFocus are skipped.
        while (!(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        EXPECT_EQ(next, order[i + 1]) << order[i]->objectName().toStdString();
    }

    // Enter in a field closes the dialog with OK.
    dialog.Edit2->setFocus();
    QTest::keyClick(dialog.Edit2, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(NewTilesetDialog, SizeFieldsTakeAnyTwoCharacters)
{
    TDialogNewTileset dialog("TileSet1");
    dialog.Edit1->clear();
    // The limit of two characters drops the x; the minus sign stays, as the field does not insist
    // on digits.
    QTest::keyClicks(dialog.Edit1, "-8x");
    EXPECT_EQ(dialog.Edit1->text(), "-8");
    dialog.Edit2->clear();
    QTest::keyClicks(dialog.Edit2, "ab");
    EXPECT_EQ(dialog.Edit2->text(), "ab");
}

TEST_F(NewTilesetDialog, ProposesTheNextNumberOfEveryTileSetMadeOrLoaded)
{
    // The count is set before the new project and the name is still TileSet4, so the numbering
    // goes on across projects.
    form->Tiles->Count = 3;
    NewProject();
    // The handler runs while NewTileSet waits for the dialog, so it must be in place first; its
    // Cancel makes the call return false.
    ui.AnswerModal([](QDialog& d) {
        EXPECT_EQ(dynamic_cast<TDialogNewTileset&>(d).Edit0->text(), "TileSet4");
        return ModalResult::Cancel;
    });
    EXPECT_FALSE(form->Tiles->NewTileSet());
}

TEST_F(NewTilesetDialog, BrowseFillsThePathAndCancelClearsIt)
{
    TDialogNewTileset dialog("TileSet1");
    ui.AnswerFile("/pictures/forest.bmp");
    QTest::mouseClick(dialog.ButtonBrowse, Qt::LeftButton);
    EXPECT_EQ(dialog.Edit3->text(), "/pictures/forest.bmp");
    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_EQ(ui.fileDialogs[0].filter, "Pictures (*.bmp *.png)|*.bmp;*.png");

    // The field is given other text first, to show that cancelling empties it rather than keeping
    // what was there.
    dialog.Edit3->setText("typed.bmp");
    ui.AnswerFile(std::nullopt);
    QTest::mouseClick(dialog.ButtonBrowse, Qt::LeftButton);
    EXPECT_EQ(dialog.Edit3->text(), "");
}

// The browse button keeps no focus: Enter after picking a file accepts the
// dialog instead of browsing again, and Esc cancels it with the path kept.
TEST_F(NewTilesetDialog, AfterBrowseEnterAcceptsAndEscapeCancelsWithThePathKept)
{
    for (const auto& [key, result] : {std::pair{Qt::Key_Return, QDialog::Accepted}, {Qt::Key_Escape, QDialog::Rejected}}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Enter" : "Esc");
        TDialogNewTileset dialog("TileSet1");
        dialog.show();
        dialog.activateWindow();
        // Keyboard focus needs an active window, so being exposed is not enough here.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // The same ui serves both rounds, so its record is emptied for the count below to be 1 in
        // each.
        ui.fileDialogs.clear();
        ui.AnswerFile("/pictures/forest.bmp");
        QTest::mouseClick(dialog.ButtonBrowse, Qt::LeftButton);
        ASSERT_EQ(dialog.Edit3->text(), "/pictures/forest.bmp");
        EXPECT_EQ(dialog.focusWidget(), dialog.OKBtn);

        // The key goes to the OK button, where browsing left the focus; a count still at 1 shows
        // that Enter did not browse again.
        QTest::keyClick(dialog.focusWidget(), key);
        EXPECT_EQ(ui.fileDialogs.size(), 1u);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), result);
        EXPECT_EQ(dialog.Edit3->text(), "/pictures/forest.bmp");
    }
}
