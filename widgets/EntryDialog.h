#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QLineEdit;

/// A modal dialog of entries that its command checks while it is open: OK
/// runs CheckEntries, and an entry it refuses keeps the dialog open with
/// every entry as the user typed it, so that one wrong field costs no
/// retyping of the others.
class EntryDialog : public QDialog {
public:
    using QDialog::QDialog;

    /// True when every entry may be taken; a refusal has said why
    /// (RefuseEntry). Unset, every entry is taken.
    std::function<bool()> CheckEntries;

    /// Whether the entries may be taken: they passed CheckEntries when OK
    /// closed the dialog, or pass it now (the dialog was closed as OK some
    /// other way than its OK button).
    bool EntriesTaken() { return checked_ || !CheckEntries || CheckEntries(); }

    /// Closes the dialog with OK once CheckEntries takes the entries.
    void accept() override;

    /// Shows message in an error box and selects field's text, with the
    /// focus on it, for the user to mend. Always false, for the check to
    /// return.
    static bool RefuseEntry(QLineEdit* field, const std::string& message);
    /// Reads field's text as a whole number into value. Text that is none
    /// is refused (RefuseEntry) with a message that names the field by its
    /// caption and ends in takes, what the field takes.
    static bool ReadWholeNumber(QLineEdit* field, const std::string& caption, const std::string& takes, int& value);

private:
    bool checked_ = false;
};
