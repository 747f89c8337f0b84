#include <QCoreApplication>
#include <gtest/gtest.h>

// karo-export needs no GUI, nor do its tests: a core application is enough
// to run the processes they start.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
