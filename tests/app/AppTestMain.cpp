#include "app/CKivoCPSApp.h"

#include <gtest/gtest.h>

// One application object for every test of the window; each test starts and ends it afresh.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // the screenshots run it under X
    ::testing::InitGoogleTest(&argc, argv);
    kivo::app::CKivoCPSApp app(argc, argv);
    return RUN_ALL_TESTS();
}
