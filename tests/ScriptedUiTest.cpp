#include "support/ScriptedUi.h"

#include <QDialog>
#include <QMenu>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

TEST(ScriptedUi, AnUnexpectedBoxFailsTheTestAndAnswersNoOrCancel)
{
    // The macro wants exactly one non-fatal failure holding this text, so the inner EXPECT_EQ must
    // pass: a wrong fallback answer would add a second failure.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedUi ui;
            EXPECT_EQ(ui.MessageBox(MsgKind::Confirmation, "sure?", MsgButtons::YesNo), MsgResult::No);
        },
        "unexpected message box: sure?");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedUi ui;
            EXPECT_EQ(ui.MessageBox(MsgKind::Confirmation, "save?", MsgButtons::YesNoCancel), MsgResult::Cancel);
        },
        "unexpected message box: save?");
}

TEST(ScriptedUi, UnexpectedDialogsPopupsAndExceptionsFailTheTest)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedUi ui;
            QDialog dialog;
            EXPECT_EQ(ui.ShowModal(dialog), ModalResult::Cancel);
        },
        "unexpected modal dialog");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedUi ui;
            FileDialogSpec request;
            EXPECT_FALSE(ui.SaveFile(request));
        },
        "unexpected file dialog");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedUi ui;
            QMenu menu;
            ui.Popup(menu, {});
        },
        "unexpected pop-up menu");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedUi ui;
            ui.ShowException("boom");
        },
        "unexpected exception box: boom");
}

TEST(ScriptedUi, UnusedAnswersFailTheTest)
{
    // The failure comes when ui is destroyed, so the object has to live inside the block that the
    // macro watches.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedUi ui;
            ui.AnswerMessage(MsgResult::Yes);
        },
        "scripted answers were left unused");
}

TEST(ScriptedUi, AnswersInOrderAndRecordsEveryBox)
{
    ScriptedUi ui;
    ui.AnswerMessage(MsgResult::Retry);
    ui.AnswerMessage(MsgResult::Abort);
    ui.AnswerFile("/tmp/a.c");
    // An empty optional plays a cancelled dialog, which makes OpenFile below return false.
    ui.AnswerFile(std::nullopt);
    EXPECT_EQ(ui.MessageBox(MsgKind::Error, "first", MsgButtons::AbortRetry), MsgResult::Retry);
    EXPECT_EQ(ui.MessageBox(MsgKind::Error, "second", MsgButtons::AbortRetry), MsgResult::Abort);
    FileDialogSpec request;
    ASSERT_TRUE(ui.SaveFile(request));
    EXPECT_EQ(request.fileName, "/tmp/a.c");
    EXPECT_FALSE(ui.OpenFile(request));
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[1].text, "second");
    EXPECT_EQ(ui.boxes[1].kind, MsgKind::Error);
}

TEST(ScriptedUi, IsInstalledForItsLifetime)
{
    {
        ScriptedUi ui;
        EXPECT_EQ(&CurrentUi(), &ui);
    }
    EXPECT_EQ(dynamic_cast<ScriptedUi*>(&CurrentUi()), nullptr);
}
