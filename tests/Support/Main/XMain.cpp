#include "Platform/CryptoLibrary.h"
#include "Support/TempHome.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// Tests of our own windows on a private X server: each test starts its server and then its own
// application on it, so no application is made here.
int main(int argc, char** argv)
{
    CryptoLibrary::initialise();
    QTemporaryDir processHome;
    isolateHome(processHome.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
