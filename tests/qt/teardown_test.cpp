// The end of the program once its window has closed: a teardown of the libraries'
// that does not come back (Qt's Wayland connection waiting for its event thread) is
// given a while, then the program ends with the status its event loop ended with.

#include "platform/qt/startup.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(TeardownDeathTest, OneThatDoesNotComeBackEndsWithTheLoopsStatusAndOneLine)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        BoundTheTeardown(3, std::chrono::milliseconds(50));
        for (;;)
          pause();
      },
      testing::ExitedWithCode(3), ": the display's connection did not close; ended\n");
}

} // namespace
