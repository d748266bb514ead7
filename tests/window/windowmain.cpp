// The window tests need one application object for the whole run; they draw
// on the offscreen platform, whatever display the machine has, unless
// TARVELIN_TEST_QPA names another (a run under a real X server).
#include <gtest/gtest.h>

#include "app/defaulthandler.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const QByteArray platform = qgetenv("TARVELIN_TEST_QPA");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
