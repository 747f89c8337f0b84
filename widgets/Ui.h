#pragma once

#include <QPoint>
#include <string>

class QDialog;
class QMenu;
class QWidget;

enum class MsgKind { Confirmation, Information, Warning, Error };
enum class MsgButtons { YesNo, YesNoCancel, Ok, AbortRetry };
enum class MsgResult { Yes, No, Ok, Abort, Retry, Cancel };
enum class ModalResult { Ok, Cancel };

/// What a file dialog is asked for, and the file the user chose.
struct FileDialogSpec {
    std::string title;
    /// In the classic "Description (*.ext)|*.ext" form, pairs split by '|'.
    std::string filter;
    /// The extension added when the user types none, e.g. "kro" or "*.c".
    std::string defaultExt;
    int filterIndex = 0;
    /// Proposed on entry; the chosen file's full path when confirmed.
    std::string fileName;
};

/// Everything that runs a modal loop goes through here: message boxes,
/// modal dialogs, file dialogs, pop-up menus and the exception box. The
/// real one uses Qt's boxes; tests install a scripted one, so no test ever
/// waits in a modal loop.
class Ui {
public:
    virtual ~Ui() = default;

    virtual MsgResult MessageBox(MsgKind kind, const std::string& text, MsgButtons buttons) = 0;
    virtual ModalResult ShowModal(QDialog& dialog) = 0;
    /// Each returns true when the user confirmed; request.fileName then holds the choice.
    virtual bool OpenFile(FileDialogSpec& request) = 0;
    virtual bool OpenPicture(FileDialogSpec& request) = 0;
    virtual bool SaveFile(FileDialogSpec& request) = 0;
    virtual void Popup(QMenu& menu, const QPoint& globalPos) = 0;
    /// The application's standard exception box, with the exception's message.
    virtual void ShowException(const std::string& message) = 0;
};

/// The Ui in force: the Qt one unless a test installed another.
Ui& CurrentUi();
/// Installs ui (not owned) in place of the Qt one; nullptr restores it.
void InstallUi(Ui* ui);

/// Converts a classic "Text (*.a)|*.a|..." filter to Qt's ";;" form.
std::string QtFilter(const std::string& classic);
