// The GUI tests run with an application object; listing them needs none.

#include "platform/qt/application.h"
#include "platform/qt/startup.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests))
    return RUN_ALL_TESTS();
  const auto app = CreateApplication(argc, argv);
  const int status = RUN_ALL_TESTS();
  // Qt's Wayland teardown now and then waits for ever, as the program's would.
  BoundTheTeardown(status);
  return status;
}
