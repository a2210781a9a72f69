#include "Platform/CryptoLibrary.h"
#include "Support/TempHome.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Widget tests draw offscreen unless a test binary is started with another platform on purpose.
int main(int argc, char** argv)
{
    CryptoLibrary::initialise();
    QTemporaryDir processHome;
    isolateHome(processHome.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
