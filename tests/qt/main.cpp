// The GUI tests run with an application object; listing them needs none.

#include "platform/qt/application.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests))
    return RUN_ALL_TESTS();
  const auto app = CreateApplication(argc, argv);
  return RUN_ALL_TESTS();
}
