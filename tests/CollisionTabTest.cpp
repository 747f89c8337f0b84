/*
 * Drives the Collision tab with mouse and keyboard and follows each press to three places: the
 * current code, the check marks of the buttons and the preview picture. The fixture shows the form
 * with the tab in front and draws the preview once, so every test begins from code 5 with both
 * left and right at level 1. Pressing a level that is already set turns its column off, and a code
 * lacking either level leaves the preview blank. The layout tests tie the buttons' positions to
 * the heights at which the preview draws its edges.
 */
#include "editor/Collision.h"
#include "support/Fixtures.h"
#include "widgets/ImageControl.h"
#include "widgets/PageControl.h"

#include <QCheckBox>
#include <QFrame>
#include <QRadioButton>
#include <QTest>
#include <array>

namespace {

// Packs left into bits 0-1, right into bits 2-3 and up into bit 4; Code(1, 1, false) is 1 | 4 = 5,
// the start code. Nothing is masked, so levels must stay within 0 to 3.
constexpr uint8_t Code(int left, int right, bool up) { return uint8_t(left | right << 2 | (up ? 0x10 : 0)); }

const QRgb White = qRgb(255, 255, 255);
const QRgb Black = qRgb(0, 0, 0);

/// The main window shown with its Collision tab in front.
class CollisionTab : public FormTest {
protected:
    // The form has to be shown and the page put in front before the preview is drawn, so that the
    // tests find a laid-out tab with a current picture.
    void SetUp() override
    {
        FormTest::SetUp();
        form->show();
        form->PageControl1->SetActivePage(form->TabSheetCollision);
        form->Coll->RedrawPreview();
    }

    KRColl& Coll() { return *form->Coll; }
    uint8_t CodeNow() { return Coll().CurrentCode.Raw(); }
    // A reference to the control's own picture, not a copy: what it shows changes with the next
    // redraw. A test that wants to compare two states has to copy the first.
    const QImage& Preview() { return form->ImageCollision->Picture(); }

    /// A click: the press runs the handler, the release lets the button
    /// check itself the way radio buttons do.
    static void Click(QRadioButton* button, Qt::MouseButton which = Qt::LeftButton)
    {
        QTest::mouseClick(button, which, {}, button->rect().center());
    }

    std::array<QRadioButton*, 3> Left() { return {form->RadioButtonL1, form->RadioButtonL2, form->RadioButtonL3}; }
    std::array<QRadioButton*, 3> Right() { return {form->RadioButtonR1, form->RadioButtonR2, form->RadioButtonR3}; }

    // Gives the checked level from 1 to 3, 0 when none is checked and -1 when more than one is.
    // With the first two checked, level goes 0, 1, -1, so a broken exclusive group never looks
    // like a valid level.
    static int Checked(const std::array<QRadioButton*, 3>& column)
    {
        int level = 0;
        for (int i = 0; i < 3; ++i)
            if (column[size_t(i)]->isChecked())
                level = level ? -1 : i + 1;
        return level;
    }

    // Counts pixels that are not white and lie outside the given rectangle. The default rectangle
    // is empty and contains no point, so without an argument every painted pixel counts.
    int PaintedPixels(const QRect& outside = {})
    {
        int n = 0;
        for (int y = 0; y < Preview().height(); ++y)
            for (int x = 0; x < Preview().width(); ++x)
                n += Preview().pixel(x, y) != White && !outside.contains(x, y);
        return n;
    }
};

} // namespace

TEST_F(CollisionTab, StartsWithTheWholeCellAndItsButtonsChecked)
{
    EXPECT_EQ(CodeNow(), 5);
    EXPECT_EQ(Checked(Left()), 1);
    EXPECT_EQ(Checked(Right()), 1);
    EXPECT_TRUE(form->RadioButtonD->isChecked());
    EXPECT_FALSE(form->RadioButtonU->isChecked());
}

TEST_F(CollisionTab, LayoutIsADiagramAroundThePreview)
{
    EXPECT_EQ(form->PageControl1->Caption(form->TabSheetCollision), "Collision");
    EXPECT_EQ(form->PageControl1->indexOf(form->TabSheetCollision), 1);
    EXPECT_EQ(form->PanelCollision->size(), QSize(116, 112));
    EXPECT_EQ(form->ImageCollision->parentWidget(), form->PanelCollision);
    EXPECT_EQ(form->ImageCollision->geometry(), form->PanelCollision->contentsRect());
    // The panel's frame takes 4 pixels on each side: 116 - 8 = 108 and 112 - 8 = 104.
    EXPECT_EQ(form->ImageCollision->size(), QSize(108, 104));

    QWidget* area = form->PanelCollision->parentWidget();
    // The buttons sit in different panels, so positions are first mapped to the one parent area;
    // only then can they be compared with each other.
    const auto at = [area](QWidget* w) { return QRect(w->mapTo(area, QPoint(0, 0)), w->size()); };
    const auto middle = [&](QWidget* w) { return at(w).top() + w->height() / 2; };
    const QRect preview = at(form->PanelCollision);
    const QRect image = at(form->ImageCollision);
    // Heights inside the image at which the preview draws levels 1, 2 and 3. Each button's middle
    // must lie level with the line it stands for, so a change to the preview's inset has to move
    // the buttons too.
    const int levels[3] = {8, 50, 92};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Left()[i]->parentWidget(), form->Panel4);
        EXPECT_EQ(Right()[i]->parentWidget(), form->Panel5);
        EXPECT_LT(at(Left()[i]).right(), preview.left());
        EXPECT_GT(at(Right()[i]).left(), preview.right());
        EXPECT_EQ(middle(Left()[i]), image.top() + levels[i]) << i;
        EXPECT_EQ(middle(Right()[i]), image.top() + levels[i]) << i;
    }
    for (QRadioButton* b : {form->RadioButtonU, form->RadioButtonD}) {
        EXPECT_EQ(b->parentWidget(), form->Panel7);
        EXPECT_GT(at(b).left(), preview.left());
        EXPECT_LT(at(b).right(), preview.right());
    }
    EXPECT_LT(at(form->RadioButtonU).bottom(), preview.top());
    EXPECT_GT(at(form->RadioButtonD).top(), preview.bottom());
    // The buttons have no text of their own, so they stay at the width of the round mark; what
    // they mean is told by their tool tips.
    for (QRadioButton* b : {form->RadioButtonL1, form->RadioButtonL2, form->RadioButtonL3, form->RadioButtonR1,
                            form->RadioButtonR2, form->RadioButtonR3, form->RadioButtonU, form->RadioButtonD}) {
        EXPECT_EQ(b->width(), 14);
        EXPECT_TRUE(b->text().isEmpty());
    }
    EXPECT_EQ(form->CheckBoxViewCollision->text(), "View Collision");
    EXPECT_GT(at(form->CheckBoxViewCollision).top(), preview.bottom());
}

// The preview wipes what it showed and draws in (8, 8, w - 11, h - 11).
TEST_F(CollisionTab, PreviewClearsAndDrawsTheShapeInItsInsetRectangle)
{
    // The shape's corners are (8, 8) and (108 - 11, 104 - 11) = (97, 93), so with the pen's spread
    // paint may reach from 6 to 99 across and from 6 to 95 down.
    const QRect inset(QPoint(8 - 2, 8 - 2), QPoint(97 + 2, 93 + 2));  // the 5-pixel pen spreads by 2
    EXPECT_GT(PaintedPixels(), 0);
    EXPECT_EQ(PaintedPixels(inset), 0);
    for (QPoint p : {QPoint(8, 50), QPoint(97, 50), QPoint(50, 8), QPoint(50, 93)})
        EXPECT_EQ(Preview().pixel(p), Black) << p.x() << "," << p.y();
    // The pen is 5 pixels wide: each edge reaches 2 pixels to either side of
    // its line, and no further.
    for (QPoint p : {QPoint(6, 50), QPoint(10, 50), QPoint(95, 50), QPoint(99, 50), QPoint(50, 6), QPoint(50, 10),
                     QPoint(50, 91), QPoint(50, 95)})
        EXPECT_EQ(Preview().pixel(p), Black) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(5, 50), QPoint(100, 50), QPoint(50, 5), QPoint(50, 96)})
        EXPECT_EQ(Preview().pixel(p), White) << p.x() << "," << p.y();

    // First a code that fills the picture, then one without levels that draws nothing. The count
    // can only drop to 0 if the redraw wipes the old shape.
    Coll().CurrentCode = CollisionCode(0x1F);
    Coll().RedrawPreview();
    Coll().CurrentCode = CollisionCode(0x10);
    Coll().RedrawPreview();
    EXPECT_EQ(PaintedPixels(), 0);
}

TEST_F(CollisionTab, PressingTheCheckedLevelSwitchesItsColumnOff)
{
    Click(form->RadioButtonL2);
    EXPECT_EQ(CodeNow(), Code(2, 1, false));
    EXPECT_EQ(Checked(Left()), 2);

    // The level now checked is 2, so the same press takes the left column to 0. The code becomes
    // 4, which has a right level only and therefore no shape.
    Click(form->RadioButtonL2);
    EXPECT_EQ(CodeNow(), Code(0, 1, false));
    EXPECT_EQ(Checked(Left()), 0);
    EXPECT_EQ(Checked(Right()), 1);
    EXPECT_EQ(PaintedPixels(), 0);

    Click(form->RadioButtonL2);
    EXPECT_EQ(CodeNow(), Code(2, 1, false));
    EXPECT_EQ(Checked(Left()), 2);
    EXPECT_GT(PaintedPixels(), 0);
}

TEST_F(CollisionTab, ThePressAloneUnchecksTheColumn)
{
    // Press and release are sent apart to look at the state in between. A release normally checks
    // a radio button again, so the second look makes sure that the column stays off.
    QTest::mousePress(form->RadioButtonL1, Qt::LeftButton, {}, form->RadioButtonL1->rect().center());
    EXPECT_EQ(CodeNow(), Code(0, 1, false));
    EXPECT_EQ(Checked(Left()), 0);
    QTest::mouseRelease(form->RadioButtonL1, Qt::LeftButton, {}, form->RadioButtonL1->rect().center());
    EXPECT_EQ(Checked(Left()), 0);
}

TEST_F(CollisionTab, TheRightColumnLeavesTheLeftAlone)
{
    Click(form->RadioButtonL3);
    // Right is at level 1 from the start, so this press turns it off and leaves code 3, with the
    // left level untouched.
    Click(form->RadioButtonR1);
    EXPECT_EQ(CodeNow(), Code(3, 0, false));
    EXPECT_EQ(Checked(Right()), 0);
    EXPECT_EQ(Checked(Left()), 3);
    EXPECT_EQ(PaintedPixels(), 0);

    Click(form->RadioButtonR3);
    EXPECT_EQ(CodeNow(), Code(3, 3, false));
    // Qt's radio buttons do not react to the right button by themselves, so a changed code shows
    // that the press handler ran.
    Click(form->RadioButtonR2, Qt::RightButton);  // any mouse button
    EXPECT_EQ(CodeNow(), Code(3, 2, false));
    EXPECT_EQ(Checked(Left()), 3);
}

TEST_F(CollisionTab, PressingUpTwiceChangesNothingTheSecondTime)
{
    Click(form->RadioButtonU);
    EXPECT_EQ(CodeNow(), Code(1, 1, true));
    EXPECT_TRUE(form->RadioButtonU->isChecked());
    // The copy is needed because Preview() returns the live picture; kept as a reference, it would
    // be compared with itself.
    const QImage once = Preview().copy();
    EXPECT_NE(once, QImage());

    // Up and down differ from the levels here: pressing the checked one again does not switch it
    // off.
    Click(form->RadioButtonU);
    EXPECT_EQ(CodeNow(), Code(1, 1, true));
    EXPECT_TRUE(form->RadioButtonU->isChecked());
    EXPECT_EQ(Preview(), once);

    Click(form->RadioButtonD);
    EXPECT_EQ(CodeNow(), Code(1, 1, false));
    EXPECT_TRUE(form->RadioButtonD->isChecked());
}

TEST_F(CollisionTab, KeyboardSelectionLeavesTheCodeAlone)
{
    form->RadioButtonL3->setFocus();
    // The space key checks the button without a mouse press, and only a mouse press changes the
    // code. The check mark and the code may therefore disagree after keyboard use.
    QTest::keyClick(form->RadioButtonL3, Qt::Key_Space);
    QTest::keyClick(form->RadioButtonU, Qt::Key_Space);
    EXPECT_TRUE(form->RadioButtonL3->isChecked());
    EXPECT_EQ(CodeNow(), 5);
}

// The buttons show no caption: each one's tool tip says what a press sets,
// and a press does set that.
TEST_F(CollisionTab, EachButtonsToolTipNamesWhatItSets)
{
    struct Row {
        // A pointer to the member and not to the button, so the table names fields of the form and
        // each is looked up in the current test's form.
        QRadioButton* TKaroForm::*button;
        const char* tip;
        uint8_t code;  // after a press from the start code (left 1, right 1, down)
    };
    const Row rows[] = {
        {&TKaroForm::RadioButtonL1, "Left end of the edge at the top (press again: no left end, no shape)",
         Code(0, 1, false)},
        {&TKaroForm::RadioButtonL2, "Left end of the edge at the middle (press again: no left end, no shape)",
         Code(2, 1, false)},
        {&TKaroForm::RadioButtonL3, "Left end of the edge at the bottom (press again: no left end, no shape)",
         Code(3, 1, false)},
        {&TKaroForm::RadioButtonR1, "Right end of the edge at the top (press again: no right end, no shape)",
         Code(1, 0, false)},
        {&TKaroForm::RadioButtonR2, "Right end of the edge at the middle (press again: no right end, no shape)",
         Code(1, 2, false)},
        {&TKaroForm::RadioButtonR3, "Right end of the edge at the bottom (press again: no right end, no shape)",
         Code(1, 3, false)},
        {&TKaroForm::RadioButtonU, "Solid above the edge", Code(1, 1, true)},
        {&TKaroForm::RadioButtonD, "Solid below the edge", Code(1, 1, false)},
    };
    for (const Row& row : rows) {
        QRadioButton* button = form.get()->*row.button;
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_EQ(button->toolTip().toStdString(), row.tip);
        // Each row starts again from code 5. Without this the presses would add up: R1 after L3
        // would give left 3 and right 0, not left 1 and right 0.
        Coll().CurrentCode = CollisionCode(Code(1, 1, false));
        Click(button);
        EXPECT_EQ(CodeNow(), row.code);
    }
}
