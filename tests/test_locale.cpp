// Run once under a comma locale and once under the C locale; the expected separator
// comes with the run.

#include "boxes.h"
#include "core/strtofloat.h"
#include "main.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <string>

namespace {

TEST(LocaleDefaults, SetWithTheDefaultTextsFollowsTheLocale)
{
  const char* expected = std::getenv("EXPECTED_SEPARATOR");
  ASSERT_TRUE(expected && *expected);
  EXPECT_EQ(DecimalSeparator, static_cast<char16_t>(expected[0]));

  SpeedX = SpeedY = SpeedZ = 0;
  TForm1 form;
  BoxAnswerer boxes;
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  if (expected[0] == ',') {
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_EQ(SpeedX, 0.01f);
    EXPECT_EQ(SpeedY, 0.01f);
    EXPECT_EQ(SpeedZ, 0.01f);
  } else {
    EXPECT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(SpeedX, 0.0f);
    EXPECT_EQ(SpeedZ, 0.0f);
  }
}

} // namespace
