#include "widgets/EntryDialog.h"

#include "platform/Convert.h"
#include "widgets/Handler.h"
#include "widgets/Ui.h"

#include <QLineEdit>

void EntryDialog::accept()
{
    // An error inside the check keeps the dialog open too, with its box.
    bool taken = false;
    RunHandler([&] { taken = !CheckEntries || CheckEntries(); });
    if (!taken)
        return;
    checked_ = true;
    QDialog::accept();
}

bool EntryDialog::RefuseEntry(QLineEdit* field, const std::string& message)
{
    CurrentUi().MessageBox(MsgKind::Error, message, MsgButtons::Ok);
    field->setFocus();
    field->selectAll();
    return false;
}

bool EntryDialog::ReadWholeNumber(QLineEdit* field, const std::string& caption, const std::string& takes, int& value)
{
    try {
        value = StrToInt(field->text().toStdString());
        return true;
    } catch (const ConvertError& e) {
        // The conversion's message names no field: the caption says which.
        return RefuseEntry(field, caption + " : " + e.what() + ".\n" + takes);
    }
}
