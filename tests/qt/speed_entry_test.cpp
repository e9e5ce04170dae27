/*
 * Checks the path from the text in the form's three edits to the cube's turning, and the message
 * box shown when a text is no number. A click on Button1 stores the speeds in the globals SpeedX,
 * SpeedY and SpeedZ, and the ticks of Timer1 then move AngleX by them. ShowMessage returns only
 * after its box has closed, so whatever answers the box, a BoxAnswerer or a timer, has to be set
 * up before the call or click that opens it. The speeds, the angle and DecimalSeparator are
 * globals that outlive a test, so tests that depend on them set them first.
 */
#include "animation.h"
#include "boxes.h"
#include "rows.h"
#include "core/strtofloat.h"
#include "main.h"
#include "platform/qt/controls.h"
#include "platform/qt/forms.h"
#include "platform/qt/application.h"
#include "platform/decimalseparator.h"
#include "platform/errors.h"
#include "platform/messagebox.h"
#include "platform/qt/messagebox.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <string>

namespace {

using rows::PrintTo;

struct Speeds {
  float x, y, z;
  bool operator==(const Speeds&) const = default;
};

// GoogleTest finds this operator by argument-dependent lookup and prints the three speeds when a
// comparison fails, instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Speeds& s)
{
  return os << "(" << s.x << ", " << s.y << ", " << s.z << ")";
}

struct SetCase {
  const char* name;
  const char *edit1, *edit2, *edit3;
  Speeds expected;
  bool message;
};

// No case enters 7, 8 or 9, so a speed that still has its value here was not stored.
constexpr Speeds Before{7, 8, 9};

// The edits are read in order and the first bad one ends the storing: "0.25", "", "3" gives 0.25,
// 8, 9. A float ends near 3.4028e38, so 1E39 is refused while 3.4e38 still fits.
const SetCase SetCases[] = {
    {"AllValid", "0.5", "-1", "2e-3", {0.5f, -1, 0.002f}, false},
    {"Edit1Invalid", "x", "1", "2", Before, true},
    {"Edit1Empty", "", "1", "2", Before, true},
    {"Edit2InvalidKeepsSpeedX", "0.25", "", "3", {0.25f, 8, 9}, true},
    {"Edit3TooLargeForAFloat", "1", "2", "1E39", {1, 2, 9}, true},
    {"OnlySpaces", "   ", "1", "2", Before, true},
    {"LoneSeparatorIsZero", ".", "-.", "5.", {0, -0.0f, 5}, false},
    {"NegativeTurnsBack", "-0.01", "-0.01", "-0.01", {-0.01f, -0.01f, -0.01f}, false},
    {"Huge", "3.4e38", "-3.4e38", "1e20", {3.4e38f, -3.4e38f, 1e20f}, false},
    {"TabPasted", "0.1\t", "1", "1", Before, true},
    {"LineBreakPasted", "0.1\n0.2", "1", "1", Before, true},
};

class SetButton : public testing::TestWithParam<SetCase> {
protected:
  void SetUp() override
  {
    saved = DecimalSeparator;
    // The cases are written with a point, so the result must not depend on the machine's locale.
    DecimalSeparator = u'.';
    SpeedX = Before.x;
    SpeedY = Before.y;
    SpeedZ = Before.z;
  }
  void TearDown() override { DecimalSeparator = saved; }
  char16_t saved = u'.';
};

TEST_P(SetButton, StoresTheSpeedsReadBeforeAnyFailure)
{
  const SetCase& c = GetParam();
  TForm1 form;
  WidgetOf(form.Native()).show();
  WidgetOf(form.Edit1->Native()).setText(QString::fromUtf8(c.edit1));
  WidgetOf(form.Edit2->Native()).setText(QString::fromUtf8(c.edit2));
  WidgetOf(form.Edit3->Native()).setText(QString::fromUtf8(c.edit3));
  AngleX = 1.25f;

  // Counting starts before the click, so that ticks behind the open box are in the count that the
  // angle is checked against.
  TickLog ticks(&TimerOf(form.Timer1->Native()));
  BoxAnswerer boxes;
  // The box stays open for two ticks, which shows that the timer runs on while ShowMessage waits.
  boxes.AnswerAfterTicks(&TimerOf(form.Timer1->Native()), 2);
  QTest::mouseClick(&WidgetOf(form.Button1->Native()), Qt::LeftButton);

  EXPECT_EQ((Speeds{SpeedX, SpeedY, SpeedZ}), c.expected);
  // Float equality takes 0 and -0 as the same, so the comparison above would miss a lost sign;
  // "-." has to give -0.
  EXPECT_EQ(std::signbit(SpeedY), std::signbit(c.expected.y));
  // An assertion that ends the test, since the checks below read seen[0].
  ASSERT_EQ(boxes.seen.size(), c.message ? 1u : 0u);
  if (c.message) {
    EXPECT_EQ(boxes.seen[0].text, "Enter a valid number.");
    EXPECT_EQ(boxes.seen[0].title, ApplicationTitleText());
    EXPECT_EQ(boxes.seen[0].icon, "none");
    EXPECT_GE(boxes.seen[0].ticksWhileOpen, 2u);
  }
  // The fields keep what was typed, and the cube turns on from where it stood, behind
  // the box too, at the speeds as they now stand.
  EXPECT_EQ(WidgetOf(form.Edit1->Native()).text(), QString::fromUtf8(c.edit1));
  EXPECT_EQ(WidgetOf(form.Edit2->Native()).text(), QString::fromUtf8(c.edit2));
  EXPECT_EQ(WidgetOf(form.Edit3->Native()).text(), QString::fromUtf8(c.edit3));
  // SpeedX is final before the box opens, so one speed holds for every tick counted; with "x" in
  // Edit1 that is the old 7.
  EXPECT_EQ(AngleX, AfterTicks(1.25f, c.expected.x, ticks.Count()));
}

INSTANTIATE_TEST_SUITE_P(Table, SetButton, testing::ValuesIn(SetCases), RowName);

TEST(SetButtonText, MegabytesOfTextAreAnsweredWithTheMessage)
{
  TForm1 form;
  // 4 << 20 is 4194304 digits; with the x the field holds 4194305 characters, and the last check
  // expects them uncut.
  WidgetOf(form.Edit1->Native()).setText(QString(4 << 20, QLatin1Char('5')) + QLatin1Char('x'));
  BoxAnswerer boxes;
  form.Button1Click(form.Button1);
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].text, "Enter a valid number.");
  EXPECT_EQ(WidgetOf(form.Edit1->Native()).text().size(), (4 << 20) + 1);
}

struct AnswerCase {
  const char* name;
  BoxAnswerer::Answer answer;
};

const AnswerCase Answers[] = {
    {"OkButton", BoxAnswerer::Answer::ClickOk},
    {"Enter", BoxAnswerer::Answer::Enter},
    {"Escape", BoxAnswerer::Answer::Escape},
    {"CloseBox", BoxAnswerer::Answer::CloseBox},
};

class MessageBox : public testing::TestWithParam<AnswerCase> {};

TEST_P(MessageBox, ClosesAndReturns)
{
  BoxAnswerer boxes(GetParam().answer);
  ShowMessage("Enter a valid number.");
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].role, QAccessible::AlertMessage); // announced by screen readers
}

INSTANTIATE_TEST_SUITE_P(Table, MessageBox, testing::ValuesIn(Answers), RowName);

// A key held down: its first press, the repeats that the keyboard sends while it is
// down (as X11 sends them, a release and a press each), then its release.
void HoldKey(QWidget* Target, Qt::Key Key, Qt::KeyboardModifiers Modifiers, int Repeats)
{
  // The events live on the stack, which sendEvent allows because it delivers them before it
  // returns. The final true marks a repeat; 20 repeats make 42 events, of which only the first
  // press and the last release are unmarked.
  QKeyEvent press(QEvent::KeyPress, Key, Modifiers);
  QCoreApplication::sendEvent(Target, &press);
  for (int i = 0; i < Repeats; ++i) {
    QKeyEvent up(QEvent::KeyRelease, Key, Modifiers, QString(), true);
    QCoreApplication::sendEvent(Target, &up);
    QKeyEvent down(QEvent::KeyPress, Key, Modifiers, QString(), true);
    QCoreApplication::sendEvent(Target, &down);
  }
  QKeyEvent release(QEvent::KeyRelease, Key, Modifiers);
  QCoreApplication::sendEvent(Target, &release);
}

struct HeldKeyCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};

// Qt reports the keypad's Enter as a key of its own, with the keypad modifier set.
const HeldKeyCase HeldKeys[] = {
    {"Return", Qt::Key_Return, Qt::NoModifier},
    {"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier},
    {"Space", Qt::Key_Space, Qt::NoModifier},
};

class HeldKey : public testing::TestWithParam<HeldKeyCase> {};

TEST_P(HeldKey, PressesSetOnce)
{
  TForm1 form;
  WidgetOf(form.Native()).show();
  // An invalid text makes each press of the button open a box, so the number of boxes counts the
  // presses.
  WidgetOf(form.Edit1->Native()).setText(QStringLiteral("x"));
  BoxAnswerer boxes;
  HoldKey(&WidgetOf(form.Button1->Native()), GetParam().key, GetParam().modifiers, 20);
  EXPECT_EQ(boxes.seen.size(), 1u);
}

// Held on the box, its repeats do not close it; a press of its own does.
TEST_P(HeldKey, RepeatsLeaveTheBoxOpen)
{
  bool openAfterRepeats = false;
  QTimer poll;
  poll.setInterval(1);
  // Runs inside ShowMessage's event loop, every millisecond until the focus is within the box.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // The box, once its button has the focus: on a busy machine it is shown a while
    // before its window is active.
    QDialog* box = OpenMessageBox();
    QWidget* ok = QApplication::focusWidget();
    if (!box || !ok || !box->isAncestorOf(ok))
      return;
    poll.stop();
    // The repeats go to the button and also straight to the dialog, since a QDialog handles Enter
    // and Escape itself.
    for (int i = 0; i < 20; ++i)
      for (QWidget* to : {ok, static_cast<QWidget*>(box)}) {
        QKeyEvent repeat(QEvent::KeyPress, GetParam().key, GetParam().modifiers, QString(), true);
        QCoreApplication::sendEvent(to, &repeat);
      }
    openAfterRepeats = OpenMessageBox() == box;
    // A fresh press closes the box and lets ShowMessage return; it is Return whichever key was
    // repeated.
    QTest::keyClick(ok, Qt::Key_Return);
  });
  poll.start();
  ShowMessage("Enter a valid number.");
  EXPECT_TRUE(openAfterRepeats);
  EXPECT_EQ(OpenMessageBox(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, HeldKey, testing::ValuesIn(HeldKeys), RowName);

TEST(MessageBoxLayout, IsCentredAndWrapsAtHalfTheScreen)
{
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  BoxAnswerer boxes;
  QString longText;
  for (int i = 0; i < 200; ++i)
    longText += QStringLiteral("word ");
  // 200 times "word " is 1000 characters, too long for one line at half of a usual screen. The
  // order matters: seen[0] is the long box, seen[1] the short one.
  ShowMessage(longText);
  ShowMessage("Enter a valid number.");
  ASSERT_EQ(boxes.seen.size(), 2u);
  for (const SeenBox& box : boxes.seen) {
    // Within the few pixels of a frame that may arrive after the box is placed.
    EXPECT_LE(std::abs(box.geometry.center().x() - screen.center().x()), 3);
    EXPECT_LE(std::abs(box.geometry.center().y() - screen.center().y()), 3);
  }
  const QRect wide = boxes.seen[0].geometry;
  // Being taller than the one-line box shows that the text was wrapped. On a screen 1920 wide, the
  // next check allows less than 1060.
  EXPECT_GT(wide.height(), boxes.seen[1].geometry.height());
  EXPECT_LT(wide.width(), screen.width() / 2 + 100); // the text itself at most half
}

TEST(Locale, TheSeparatorIsReadAgainWhenTheLocaleChanges)
{
  // A value that differs from the system's separator, so the check fails if the event changes
  // nothing.
  DecimalSeparator = u'#';
  QEvent change(QEvent::LocaleChange);
  QCoreApplication::sendEvent(qApp, &change);
  EXPECT_EQ(DecimalSeparator, QLocale::system().decimalPoint().at(0).unicode());
}

} // namespace
