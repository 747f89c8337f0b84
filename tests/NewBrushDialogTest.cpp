/*
 * Checks a dialog for naming a new brush in three ways: its fixed layout, how that layout adapts
 * to the size of the font, and its keyboard handling. Each test builds its own dialogs, and the
 * font test sets the application font before it builds one, so that the label is measured in that
 * font.
 */
#include "dialogs/NewBrush.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

/// The application font for the lifetime of the object.
class AppFont {
public:
    // The initializer saves the old font before the body replaces it; the destructor puts it back,
    // so later tests start with the font unchanged.
    explicit AppFont(const QFont& font) : saved_(QApplication::font()) { QApplication::setFont(font); }
    ~AppFont() { QApplication::setFont(saved_); }

private:
    QFont saved_;
};

} // namespace

TEST(NewBrushDialog, ControlsSitWhereTheFormPutsThem)
{
    TDlgNewBrush dialog;
    EXPECT_EQ(dialog.windowTitle(), "Create New Brush");
    EXPECT_EQ(dialog.size(), QSize(283, 105));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(dialog.Bevel1->geometry(), QRect(8, 8, 265, 49));
    EXPECT_EQ(dialog.Label1->text(), "New Brush  Name :");
    EXPECT_EQ(dialog.Label1->pos(), QPoint(32, 24));
    EXPECT_EQ(dialog.Edit1->text(), "");
    EXPECT_EQ(dialog.Edit1->maxLength(), 32767) << "no length limit of its own";
    EXPECT_EQ(dialog.Edit1->y(), 21);
    EXPECT_EQ(dialog.Edit1->height(), 21);
    // right() is x + width - 1, so 128 + 121 - 1 = 248 is the last pixel column inside the box.
    EXPECT_EQ(dialog.Edit1->geometry().right(), 128 + 121 - 1);
    EXPECT_EQ(dialog.OKBtn->geometry(), QRect(63, 68, 75, 25));
    EXPECT_EQ(dialog.OKBtn->text(), "OK");
    EXPECT_TRUE(dialog.OKBtn->isDefault());
    EXPECT_EQ(dialog.CancelBtn->geometry(), QRect(151, 68, 75, 25));
    EXPECT_EQ(dialog.CancelBtn->text(), "Cancel");
}

TEST(NewBrushDialog, TheLabelIsNeverClippedNorCoveredByTheEditBox)
{
    // The desktop's font, a small one and a large one: where the text fits
    // before x = 128 the edit box sits at (128, 21), 121 wide; where it does
    // not, the edit box starts after it and keeps its right edge.
    for (const int points : {0, 6, 12}) {
        QFont font = QApplication::font();
        if (points)
            font.setPointSize(points);
        // Declared before the dialog, so the font is in force while the dialog is built and until
        // it is destroyed.
        const AppFont use(font);
        TDlgNewBrush dialog;
        SCOPED_TRACE(dialog.Label1->font().toString().toStdString());
        const int need = QFontMetrics(dialog.Label1->font()).horizontalAdvance(dialog.Label1->text());
        EXPECT_GE(dialog.Label1->width(), need);
        EXPECT_GE(dialog.Label1->height(), QFontMetrics(dialog.Label1->font()).height());
        EXPECT_LT(dialog.Label1->geometry().right(), dialog.Edit1->x());
        EXPECT_EQ(dialog.Edit1->geometry().right(), 248);
        // The label starts at 32 and 4 pixels are kept after its text: a text 92 wide just fits
        // before 128, one of 93 does not.
        if (32 + need + 4 <= 128) {
            EXPECT_EQ(dialog.Edit1->geometry(), QRect(128, 21, 121, 21));
        }
        EXPECT_EQ(dialog.size(), QSize(283, 105));
    }
}

TEST(NewBrushDialog, EnterAcceptsEscCancelsAndTheNameFieldHasTheFocus)
{
    for (const auto& [key, result] : {std::pair{Qt::Key_Return, QDialog::Accepted}, {Qt::Key_Escape, QDialog::Rejected}}) {
        TDlgNewBrush dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(QApplication::focusWidget(), dialog.Edit1);
        // The keys go to whichever widget has the focus, not to Edit1 by name; the typed text must
        // survive Esc as well.
        QTest::keyClicks(QApplication::focusWidget(), "Rocks");
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(dialog.result(), result);
        EXPECT_EQ(dialog.Edit1->text(), "Rocks");
    }
}
