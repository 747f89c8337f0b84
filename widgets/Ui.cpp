/*
 * Shows Qt's modal boxes and hands the answers back in the toolkit-neutral types of the interface.
 * Callers reach it through CurrentUi(), which picks the installed replacement or else the one Qt
 * object kept here. The three file dialogs share one routine, which turns the request into dialog
 * settings and writes the chosen path back into it. Windows are parented to whichever window is
 * active at the time of the call.
 */
#include "widgets/Ui.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QStringList>

// Keeps the even-numbered pieces, the descriptions, and drops the patterns, since Qt reads the
// patterns from the parentheses. "C (*.c)|*.c|All (*.*)|*.*" becomes "C (*.c);;All (*.*)". A last
// piece without a partner is ignored, and empty input gives an empty result.
std::string QtFilter(const std::string& classic)
{
    const QStringList parts = QString::fromStdString(classic).split('|');
    QStringList names;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        names << parts[i];
    return names.join(";;").toStdString();
}

namespace {

class QtUi final : public Ui {
public:
    MsgResult MessageBox(MsgKind kind, const std::string& text, MsgButtons buttons) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setText(QString::fromStdString(text));
        switch (kind) {
        case MsgKind::Confirmation:
            box.setWindowTitle("Confirm");
            box.setIcon(QMessageBox::Question);
            break;
        case MsgKind::Information:
            box.setWindowTitle("Information");
            box.setIcon(QMessageBox::Information);
            break;
        case MsgKind::Warning:
            box.setWindowTitle("Warning");
            box.setIcon(QMessageBox::Warning);
            break;
        case MsgKind::Error:
            box.setWindowTitle("Error");
            box.setIcon(QMessageBox::Critical);
            break;
        }
        switch (buttons) {
        case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case MsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            // Esc and the window's close button answer Cancel: stop, lose nothing.
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case MsgButtons::AbortRetry: box.setStandardButtons(QMessageBox::Abort | QMessageBox::Retry); break;
        }
        // exec() returns the value of the standard button that closed the box. In a Yes/No box Esc
        // counts as No, because Qt takes the sole No-role button as the escape button.
        switch (box.exec()) {
        case QMessageBox::Yes: return MsgResult::Yes;
        case QMessageBox::No: return MsgResult::No;
        case QMessageBox::Ok: return MsgResult::Ok;
        case QMessageBox::Abort: return MsgResult::Abort;
        case QMessageBox::Retry: return MsgResult::Retry;
        default: return MsgResult::Cancel;
        }
    }

    ModalResult ShowModal(QDialog& dialog) override
    {
        // Any result code other than Accepted, including one a dialog passes to done() itself, is
        // reported as Cancel.
        return dialog.exec() == QDialog::Accepted ? ModalResult::Ok : ModalResult::Cancel;
    }

    bool OpenFile(FileDialogSpec& request) override { return Run(request, QFileDialog::AcceptOpen); }
    bool OpenPicture(FileDialogSpec& request) override { return Run(request, QFileDialog::AcceptOpen); }
    bool SaveFile(FileDialogSpec& request) override { return Run(request, QFileDialog::AcceptSave); }

    // The chosen action is not returned; it takes effect through its own triggered signal.
    void Popup(QMenu& menu, const QPoint& globalPos) override { menu.exec(globalPos); }

    void ShowException(const std::string& message) override
    {
        QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(),
                              QString::fromStdString(message));
    }

private:
    // Blocks until the dialog closes. On cancel the request is left untouched, so the proposed
    // name survives.
    static bool Run(FileDialogSpec& request, QFileDialog::AcceptMode mode)
    {
        QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(request.title));
        dialog.setAcceptMode(mode);
        // Saving must accept a name that does not exist yet; opening must not.
        dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        const QStringList filters = QString::fromStdString(QtFilter(request.filter)).split(";;", Qt::SkipEmptyParts);
        dialog.setNameFilters(filters);
        // The index counts from zero. One out of range, or an empty filter list, leaves Qt's own
        // selection.
        if (request.filterIndex >= 0 && request.filterIndex < filters.size())
            dialog.selectNameFilter(filters[request.filterIndex]);
        // "*.c" and "c" both mean: add ".c" when the user types no extension.
        QString ext = QString::fromStdString(request.defaultExt);
        // "*.c" loses the star, then the dot, leaving "c". An empty extension ends the loop at
        // once and adds no suffix.
        while (ext.startsWith('*') || ext.startsWith('.'))
            ext.remove(0, 1);
        dialog.setDefaultSuffix(ext);
        if (!request.fileName.empty())
            dialog.selectFile(QString::fromStdString(request.fileName));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        request.fileName = dialog.selectedFiles().front().toStdString();
        return true;
    }
};

QtUi qtUi;
Ui* installed = nullptr;

} // namespace

// Chosen afresh on each call, so a reference kept from before InstallUi still points to the
// earlier object.
Ui& CurrentUi() { return installed ? *installed : qtUi; }
// The object must outlive its installation, as only the pointer is stored.
void InstallUi(Ui* ui) { installed = ui; }
