// The entry point of the end-to-end programs that start Korvo itself: its windows need a
// display, so the program puts itself on a private X server once, unless it is only listing
// its tests.
#include "tests/support/XvfbMain.h"

int main(int argc, char** argv)
{
    korvo::test::moveToPrivateXServer(argc, argv, "KORVO_E2E_XVFB", "1280x800x24");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
