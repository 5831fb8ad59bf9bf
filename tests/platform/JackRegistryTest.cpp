// JACK's shared registry after the end-to-end tests of a run: no server they ran keeps its
// entry once it is gone. It runs after every end-to-end test of the run (the clean-up of the
// fixture they require), which list their servers in the file KORVO_JACK_SERVERS names.
#include "tests/platform/JackServerRuns.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using korvo::test::leftovers;
using korvo::test::readRan;

TEST(JackRegistry, TheServersOfThisRunLeftNoEntry)
{
    const char* list = std::getenv("KORVO_JACK_SERVERS");
    if (list == nullptr)
        GTEST_SKIP() << "not run by ctest: no list of the run's servers";
    EXPECT_EQ(leftovers(readRan(list)), "");
    std::ofstream(list, std::ios::trunc); // the next run is checked on its own
}
