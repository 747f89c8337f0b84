/*
 * Answers user interface requests from queues that a test fills beforehand. Each request is
 * recorded first, then takes the front answer of the queue for its kind, so order matters within a
 * kind but not between kinds. An empty queue adds a test failure and gives a harmless reply, so
 * the code under test carries on. Exception boxes need no answer and are only counted against the
 * number expected.
 */
#include "support/ScriptedUi.h"

#include <QDialog>
#include <gtest/gtest.h>

ScriptedUi::ScriptedUi() { InstallUi(this); }

ScriptedUi::~ScriptedUi()
{
    InstallUi(nullptr);
    // A leftover answer means that a box the test counted on did not appear.
    EXPECT_EQ(Pending(), 0u) << "scripted answers were left unused";
}

void ScriptedUi::AnswerMessage(MsgResult result, std::function<void()> shown)
{
    messages_.push_back({result, std::move(shown)});
}
void ScriptedUi::AnswerModal(std::function<ModalResult(QDialog&)> answer) { modalAnswers_.push_back(std::move(answer)); }
void ScriptedUi::AnswerFile(std::optional<std::string> fileName) { files_.push_back(std::move(fileName)); }
void ScriptedUi::AnswerPopup(std::function<void(QMenu&)> answer) { popupAnswers_.push_back(std::move(answer)); }
void ScriptedUi::ExpectException() { ++expectedExceptions_; }

size_t ScriptedUi::Pending() const
{
    return messages_.size() + modalAnswers_.size() + files_.size() + popupAnswers_.size() +
           size_t(expectedExceptions_);
}

MsgResult ScriptedUi::MessageBox(MsgKind kind, const std::string& text, MsgButtons buttons)
{
    boxes.push_back({kind, text, buttons});
    if (messages_.empty()) {
        ADD_FAILURE() << "unexpected message box: " << text;
        // The answer that changes nothing: No to a question of Yes and No,
        // Cancel to one that offers it (a question about unsaved work).
        return buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Cancel;
    }
    // The answer leaves the queue before shown runs, so a box raised from within shown takes the
    // next answer, not this one again.
    const MessageAnswer answer = std::move(messages_.front());
    messages_.pop_front();
    if (answer.shown)
        answer.shown();
    return answer.result;
}

ModalResult ScriptedUi::ShowModal(QDialog& dialog)
{
    modals.push_back(dialog.windowTitle().toStdString());
    if (modalAnswers_.empty()) {
        ADD_FAILURE() << "unexpected modal dialog: " << dialog.windowTitle().toStdString();
        return ModalResult::Cancel;
    }
    // Taken off the queue first as well, since answer may press buttons that open further dialogs.
    auto answer = std::move(modalAnswers_.front());
    modalAnswers_.pop_front();
    return answer(dialog);
}

bool ScriptedUi::File(FileDialogSpec& request)
{
    // Copied before the name is filled in, so the record shows the request as it was asked.
    fileDialogs.push_back(request);
    if (files_.empty()) {
        ADD_FAILURE() << "unexpected file dialog: " << request.title;
        return false;
    }
    const std::optional<std::string> name = files_.front();
    files_.pop_front();
    // A scripted cancel leaves request untouched, unlike an empty queue, which also fails the
    // test.
    if (!name)
        return false;
    request.fileName = *name;
    return true;
}

bool ScriptedUi::OpenFile(FileDialogSpec& request) { return File(request); }
bool ScriptedUi::OpenPicture(FileDialogSpec& request) { return File(request); }
bool ScriptedUi::SaveFile(FileDialogSpec& request) { return File(request); }

void ScriptedUi::Popup(QMenu& menu, const QPoint&)
{
    ++popups;
    if (popupAnswers_.empty()) {
        ADD_FAILURE() << "unexpected pop-up menu";
        return;
    }
    auto answer = std::move(popupAnswers_.front());
    popupAnswers_.pop_front();
    // An empty answer is allowed and stands for a menu closed without a choice.
    if (answer)
        answer(menu);
}

void ScriptedUi::ShowException(const std::string& message)
{
    exceptions.push_back(message);
    // Only the number is matched; a test that cares about the text checks exceptions itself.
    if (expectedExceptions_ == 0)
        ADD_FAILURE() << "unexpected exception box: " << message;
    else
        --expectedExceptions_;
}
