#include "app/KaroForm.h"
#include "widgets/Handler.h"
#include "widgets/Ui.h"

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <exception>

namespace {

constexpr const char* kUsage = "usage: karo [PROJECT.kro]\n"
                               "Starts the KARO tile-map editor, opening PROJECT.kro when it is given.\n";

} // namespace

int main(int argc, char* argv[])
{
    // The help needs no display, so it comes before the application.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    // QApplication takes its own options (-style, -platform, ...) out of
    // argv; what stays is ours, the path as its bytes.
    QApplication app(argc, argv);
    QApplication::setApplicationName("KARO");
    if (argc > 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        TKaroForm form;
        form.show();
        if (argc == 2)
            RunHandler([&] { form.OpenProjectAtStart(argv[1]); });
        return app.exec();
    } catch (const std::exception& e) {
        CurrentUi().ShowException(e.what());
    }
    return 0;
}
