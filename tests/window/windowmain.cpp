// The window tests need one application object for the whole run; they draw
// on the offscreen platform, whatever display the machine has.
#include <gtest/gtest.h>

#include "app/defaulthandler.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
