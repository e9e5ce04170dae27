// Run once under each locale of the table in this folder's CMakeLists.txt; the
// expected separator comes with the run.

#include "animation.h"
#include "boxes.h"
#include "core/strtofloat.h"
#include "main.h"
#include "platform/qt/controls.h"
#include "platform/qt/forms.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <string>

namespace {

// The first UTF-16 unit of EXPECTED_SEPARATOR, or u'\0' when the variable is unset or empty.
char16_t ExpectedSeparator()
{
  const char* expected = std::getenv("EXPECTED_SEPARATOR");
  const QString text = QString::fromUtf8(expected ? expected : "");
  return text.isEmpty() ? u'\0' : text.at(0).unicode();
}

TEST(LocaleDefaults, SetWithTheDefaultTextsFollowsTheLocale)
{
  const char16_t expected = ExpectedSeparator();
  // Ends the test here when the run names no separator, before anything is compared with it.
  ASSERT_NE(expected, u'\0');
  EXPECT_EQ(DecimalSeparator, expected);

  ResetAnimation();
  TForm1 form;
  BoxAnswerer boxes;
  QTest::mouseClick(&WidgetOf(form.Button1->Native()), Qt::LeftButton);
  // The form's default texts read as 0.01 under a comma; under another separator the click leaves
  // one entry in boxes.seen, with SpeedX and SpeedZ at 0.
  if (expected == u',') {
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

TEST(LocaleDefaults, TheLocalesOwnSeparatorIsRead)
{
  ResetAnimation();
  TForm1 form;
  const QString sep{QChar(ExpectedSeparator())};
  // Digits may be missing on either side of the separator: with a comma the texts are "0,5", ",25"
  // and "-2,".
  WidgetOf(form.Edit1->Native()).setText("0" + sep + "5");
  WidgetOf(form.Edit2->Native()).setText(sep + "25");
  WidgetOf(form.Edit3->Native()).setText("-2" + sep);
  BoxAnswerer boxes;
  QTest::mouseClick(&WidgetOf(form.Button1->Native()), Qt::LeftButton);
  EXPECT_TRUE(boxes.seen.empty());
  // These values are exact in binary, so the floats can be compared with EXPECT_EQ.
  EXPECT_EQ(SpeedX, 0.5f);
  EXPECT_EQ(SpeedY, 0.25f);
  EXPECT_EQ(SpeedZ, -2.0f);
}

} // namespace
