#include "support/ScratchDir.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <optional>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a runtime directory named, Qt makes /tmp/runtime-<user> and
    // leaves it there: the run gets one of its own that goes with it.
    std::optional<ScratchDir> runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.emplace().IsValid())
        qputenv("XDG_RUNTIME_DIR", runtime->Path().c_str());
    QApplication app(argc, argv);
    QApplication::setApplicationName("KARO");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
