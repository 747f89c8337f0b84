#pragma once

#include "widgets/Ui.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

/// A Ui for tests: it answers from queues filled by the test and records
/// every box it was asked to show. A box, dialog, file dialog, pop-up or
/// exception that the test did not script fails the test at once and is
/// answered with Cancel (or No), so no test ever waits in a modal loop.
/// Installs itself on construction; on destruction it restores the Qt Ui and
/// fails the test if scripted answers were left unused.
class ScriptedUi final : public Ui {
public:
    struct Box {
        MsgKind kind;
        std::string text;
        MsgButtons buttons;
    };

    ScriptedUi();
    ~ScriptedUi() override;
    ScriptedUi(const ScriptedUi&) = delete;
    ScriptedUi& operator=(const ScriptedUi&) = delete;

    /// The next message box is answered with result; shown, if given, runs
    /// while the box is up, before it is answered.
    void AnswerMessage(MsgResult result, std::function<void()> shown = {});
    /// The next modal dialog is handed to answer, which may fill its
    /// fields or press its buttons, and returns how it closed.
    void AnswerModal(std::function<ModalResult(QDialog&)> answer);
    /// The next file dialog picks fileName; std::nullopt cancels it.
    void AnswerFile(std::optional<std::string> fileName);
    /// The next pop-up menu is handed to answer (which may trigger an item).
    void AnswerPopup(std::function<void(QMenu&)> answer = {});
    /// The next exception box is expected.
    void ExpectException();

    std::vector<Box> boxes;
    std::vector<std::string> exceptions;
    std::vector<FileDialogSpec> fileDialogs;
    std::vector<std::string> modals;
    int popups = 0;

    /// Scripted answers not used yet.
    size_t Pending() const;

    MsgResult MessageBox(MsgKind kind, const std::string& text, MsgButtons buttons) override;
    ModalResult ShowModal(QDialog& dialog) override;
    bool OpenFile(FileDialogSpec& request) override;
    bool OpenPicture(FileDialogSpec& request) override;
    bool SaveFile(FileDialogSpec& request) override;
    void Popup(QMenu& menu, const QPoint& globalPos) override;
    void ShowException(const std::string& message) override;

private:
    bool File(FileDialogSpec& request);

    struct MessageAnswer {
        MsgResult result;
        std::function<void()> shown;
    };
    std::deque<MessageAnswer> messages_;
    std::deque<std::function<ModalResult(QDialog&)>> modalAnswers_;
    std::deque<std::optional<std::string>> files_;
    std::deque<std::function<void(QMenu&)>> popupAnswers_;
    int expectedExceptions_ = 0;
};
