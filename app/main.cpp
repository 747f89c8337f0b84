#include "app/KaroForm.h"
#include "widgets/Ui.h"

#include <QApplication>
#include <exception>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("KARO");
    try {
        TKaroForm form;
        form.show();
        return app.exec();
    } catch (const std::exception& e) {
        CurrentUi().ShowException(e.what());
    }
    return 0;
}
