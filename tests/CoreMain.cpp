#include "support/ScratchDir.h"

#include <QGuiApplication>
#include <gtest/gtest.h>
#include <optional>

// Painting and fonts need a GUI application, but no window system.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a runtime directory named, Qt makes /tmp/runtime-<user> and
    // leaves it there: the run gets one of its own that goes with it.
    std::optional<ScratchDir> runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.emplace().IsValid())
        qputenv("XDG_RUNTIME_DIR", runtime->Path().c_str());
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
