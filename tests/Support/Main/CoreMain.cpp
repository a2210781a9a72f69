#include "Platform/CryptoLibrary.h"
#include "Support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Every test binary starts inside a temporary home before anything can read the real one;
// fixtures then give each test a fresh home of its own.
int main(int argc, char** argv)
{
    CryptoLibrary::initialise();
    QTemporaryDir processHome;
    isolateHome(processHome.path());
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
