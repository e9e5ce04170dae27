/*
 * These tests build the program's main window and drive it in three ways: ticks made by calling
 * Timer1Timer, events and key presses sent to its widgets, and the event loop left to run. Results
 * are read back from the widgets, from grabbed pixels and from the globals the form works on:
 * speeds, angles, centre and BackBuffer. Because tests share those globals, the fixture resets the
 * animation before each one. Tables of cases feed the parameterised tests. Where a message box
 * might open, a BoxAnswerer or a timer is in place first, since a box runs an event loop of its
 * own.
 */
#include "animation.h"
#include "boxes.h"
#include "pixels.h"
#include "rows.h"
#include "core/cube.h"
#include "core/floatrules.h"
#include "core/strtofloat.h"
#include "main.h"
#include "platform/qt/controls.h"
#include "platform/qt/forms.h"
#include "platform/qt/application.h"
#include "platform/decimalseparator.h"
#include "platform/errors.h"
#include "platform/messagebox.h"
#include "platform/qt/surface.h"
#include "scene.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cfloat>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using rows::PrintTo;

using namespace Pixels;

// Base of the fixtures here. The reset comes in SetUp, before the test body makes its form, so a
// speed or angle set by one test does not carry into the next.
class Window : public testing::Test {
protected:
  void SetUp() override { ResetAnimation(); }
};

struct ControlCase {
  const char* name;
  QRect geometry;
  QString text;
};

// Places at the created client size of 683 by 446. The Resize test reuses them, shifted by the
// change in width, so the rows must stay true to that size.
const ControlCase Controls[] = {
    {"Edit1", {619, 8, 49, 21}, "0,01"},
    {"Edit2", {619, 32, 49, 21}, "0,01"},
    {"Edit3", {619, 56, 49, 21}, "0,01"},
    {"Button1", {595, 88, 75, 25}, "SET"},
};

class Layout : public Window, public testing::WithParamInterface<ControlCase> {};

// Looks a control up by its object name among the form's descendants; the result is null when no
// widget has that name.
QWidget* Control(TForm1& form, const char* name)
{
  return WidgetOf(form.Native()).findChild<QWidget*>(QString::fromLatin1(name));
}

// Takes a field or a push button only: the second cast is not checked, so a widget of another kind
// would be a null dereference.
QString TextOf(QWidget* w)
{
  if (auto* e = dynamic_cast<TQtEdit*>(w))
    return e->text();
  return qobject_cast<QPushButton*>(w)->text();
}

// The form is not shown here: place, text and font must already be right once the constructor
// returns.
TEST_P(Layout, PlacesTheControl)
{
  TForm1 form;
  QWidget* w = Control(form, GetParam().name);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->geometry(), GetParam().geometry);
  EXPECT_EQ(TextOf(w), GetParam().text);
  EXPECT_EQ(w->font().pixelSize(), 11);
}

INSTANTIATE_TEST_SUITE_P(Table, Layout, testing::ValuesIn(Controls), RowName);

TEST_F(Window, OpensWithTheLayoutsCaptionSizeAndTabOrder)
{
  TForm1 form;
  EXPECT_EQ(WidgetOf(form.Native()).windowTitle(), "Cubewhirl");
  EXPECT_EQ(form.ClientWidth(), 683);
  EXPECT_EQ(form.ClientHeight(), 446);
  EXPECT_FALSE(WidgetOf(form.Native()).windowIcon().isNull());
  EXPECT_TRUE(WidgetOf(form.Native()).windowIcon().availableSizes().contains(QSize(32, 32)));
  EXPECT_EQ(WidgetOf(form.Native()).font().pixelSize(), 11);
  // The links are compared one by one, so a focusable or hidden widget slipped in between two of
  // these controls also fails the test.
  EXPECT_EQ(WidgetOf(form.Edit1->Native()).nextInFocusChain(), &WidgetOf(form.Edit2->Native()));
  EXPECT_EQ(WidgetOf(form.Edit2->Native()).nextInFocusChain(), &WidgetOf(form.Edit3->Native()));
  EXPECT_EQ(WidgetOf(form.Edit3->Native()).nextInFocusChain(), &WidgetOf(form.Button1->Native()));
  // SET must not be a button that Enter presses while another control has the focus;
  // EnterInAFieldDoesNotPressSet tries the keys themselves.
  EXPECT_FALSE(WidgetOf(form.Button1->Native()).isDefault());
  EXPECT_FALSE(WidgetOf(form.Button1->Native()).autoDefault());
  const Qt::WindowFlags flags = WidgetOf(form.Native()).windowFlags();
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
  // As large as all the screens together (the tests' desktop: two 4K side by side).
  EXPECT_EQ(WidgetOf(form.Native()).maximumSize(), QSize(7680, 2160));
}

// The size asked for is past the limit in both directions, so both are cut to 7680 by 2160, and
// the image must follow the size the window got, not the one asked for.
TEST_F(Window, CannotGrowPastAllTheScreensTogether)
{
  TForm1 form;
  WidgetOf(form.Native()).show();
  WidgetOf(form.Native()).resize(20000, 9000);
  QCoreApplication::processEvents();
  EXPECT_EQ(WidgetOf(form.Native()).size(), QSize(7680, 2160));
  EXPECT_EQ(BackBuffer->Width(), 7680);
  EXPECT_EQ(BackBuffer->Height(), 2160);
}

// A form whose resize handler fails above a width, as one does whose image cannot
// be had.
class FailingForm : public TForm {
public:
  // The size is set before the handler is installed, so the handler cannot run during
  // construction, when the caller's pointer to the form is still null.
  explicit FailingForm(std::function<void()> Handler)
  {
    WidgetOf(Native()).resize(400, 300);
    SetOnResize(std::move(Handler));
  }
};

// The two calls expected are the 900 by 600 that throws and opens the report, and the 450 by 320
// tried once it has closed. The sizes in between must reach the handler neither while the box is
// open nor afterwards.
TEST_F(Window, AStormOfFailingSizesOpensOneReportAndItsCloseTriesTheSizeOfThatMomentOnce)
{
  int calls = 0, callsWithABoxOpen = 0;
  QSize lastTried;
  // The handler needs the form's size but is made before the form exists, so it reaches the form
  // through this pointer, which is set before the window is shown.
  FailingForm* self = nullptr;
  FailingForm form([&] {
    ++calls;
    // The comparison adds 1 when a box is open and 0 when none is.
    callsWithABoxOpen += OpenMessageBox() != nullptr;
    lastTried = WidgetOf(self->Native()).size();
    if (WidgetOf(self->Native()).width() > 500)
      throw EOutOfResources("The image is too large");
  });
  self = &form;
  WidgetOf(form.Native()).show();

  // While the report is up, hundreds of sizes arrive, all too large but the last.
  int left = 300, reports = 0;
  QTimer storm;
  // An interval of zero fires on each pass of whichever event loop runs, the report's own
  // included; that is how sizes arrive while the box is up.
  storm.setInterval(0);
  QObject::connect(&storm, &QTimer::timeout, [&] {
    QDialog* box = OpenMessageBox();
    if (!box)
      return;
    if (left > 0) {
      --left;
      // Counting down from 300, the widths run from 899 to 601, all above the 500 at which the
      // handler throws; when left reaches 0 the size is 450 by 320, which it accepts.
      WidgetOf(form.Native()).resize(left > 0 ? 600 + left : 450, left > 0 ? 300 + left % 7 : 320);
      return;
    }
    // Reached one timeout after the last size, so that size is in place before the box closes. A
    // second report would be clicked away here too and counted.
    ++reports;
    box->findChild<QPushButton*>()->click();
  });
  storm.start();
  WidgetOf(form.Native()).resize(900, 600);
  ASSERT_TRUE(QTest::qWaitFor([&] { return reports > 0 && !OpenMessageBox(); }, 60000));
  // One more round of events, so that a late report or a repeated call would show in the counts
  // below.
  QCoreApplication::processEvents();
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(callsWithABoxOpen, 0) << "a resize was handled inside the report's event loop";
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(lastTried, QSize(450, 320));
}

TEST_F(Window, EveryControlTellsAScreenReaderWhatItIs)
{
  TForm1 form;
  WidgetOf(form.Native()).show();
  struct Expected {
    QWidget* widget;
    const char* name;
    const char* describes;
  };
  // Names must match whole, while for descriptions a telling fragment is enough, so their wording
  // can grow without breaking the test.
  for (const Expected& e :
       {Expected{&WidgetOf(form.Edit1->Native()), "Rotation speed about X", "radians per tick"},
        Expected{&WidgetOf(form.Edit2->Native()), "Rotation speed about Y", "radians per tick"},
        Expected{&WidgetOf(form.Edit3->Native()), "Rotation speed about Z", "radians per tick"},
        Expected{&WidgetOf(form.Button1->Native()), "SET", "Applies the three rotation speeds"},
        Expected{&WidgetOf(form.Native()), "Cubewhirl", "six coloured faces"}}) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(e.widget);
    ASSERT_TRUE(a) << e.name;
    EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(e.name));
    EXPECT_TRUE(a->text(QAccessible::Description).contains(QString::fromUtf8(e.describes))) << e.name;
  }
  // The window is a frame named by its title, not a filler.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&WidgetOf(form.Native()))->role(), QAccessible::Window);
}

// The length is well past 32767, where a plain QLineEdit cuts its text by default.
TEST_F(Window, FieldsHaveNoLengthLimit)
{
  TForm1 form;
  const QString longText(100000, QLatin1Char('7'));
  WidgetOf(form.Edit1->Native()).setText(longText);
  EXPECT_EQ(WidgetOf(form.Edit1->Native()).text().size(), longText.size());
}

// The centre is half the client area and keeps its fraction: 683 / 2 is 341.5, and 446 / 2 is 223.
TEST_F(Window, CreateMakesTheImageAndCentreFromTheClientArea)
{
  TForm1 form;
  ASSERT_TRUE(BackBuffer);
  EXPECT_EQ(BackBuffer->Width(), 683);
  EXPECT_EQ(BackBuffer->Height(), 446);
  EXPECT_EQ(BackBuffer->Canvas().PenColor(), clWhite);
  EXPECT_EQ(CenterX, 341.5f);
  EXPECT_EQ(CenterY, 223.0f);
  EXPECT_EQ(Faces[4], (TFace{4, 0, 3, 7}));
  EXPECT_TRUE(TimerOf(form.Timer1->Native()).isActive());
  EXPECT_EQ(TimerOf(form.Timer1->Native()).interval(), 10);
  EXPECT_EQ(TimerOf(form.Timer1->Native()).timerType(), Qt::PreciseTimer);
  EXPECT_EQ(TimerOf(form.Timer1->Native()).parent(), &WidgetOf(form.Native()));
}

struct ResizeCase {
  const char* name;
  int width, height;
};

// Odd sizes give a centre on a half, such as 901 / 2 = 450.5. Tiny shifts the controls by 1 - 683
// = -682, which puts Edit1 at x = -63, outside the window, and must still work.
const ResizeCase Resizes[] = {
    {"Larger", 900, 600},         {"Odd", 901, 601}, {"Smaller", 300, 200},
    {"TallerThanWide", 400, 900}, {"Tiny", 1, 1},
};

class Resize : public Window, public testing::WithParamInterface<ResizeCase> {};

TEST_P(Resize, KeepsControlsAtTheTopRightAndTheCubeCentred)
{
  const ResizeCase& c = GetParam();
  TForm1 form;
  WidgetOf(form.Native()).show();
  WidgetOf(form.Native()).resize(c.width, c.height);
  const int dx = c.width - 683;
  for (const ControlCase& control : Controls)
    EXPECT_EQ(Control(form, control.name)->geometry(), control.geometry.translated(dx, 0)) << control.name;
  EXPECT_EQ(BackBuffer->Width(), c.width);
  EXPECT_EQ(BackBuffer->Height(), c.height);
  EXPECT_EQ(CenterX, static_cast<float>(c.width / 2.0L));
  EXPECT_EQ(CenterY, static_cast<float>(c.height / 2.0L));
}

INSTANTIATE_TEST_SUITE_P(Table, Resize, testing::ValuesIn(Resizes), RowName);

// The red pen marks the image: a new one starts with a white pen, so the colour shows a
// replacement even if it were allocated at the old address.
TEST_F(Window, ShowingAtTheCreatedSizeRunsNoResize)
{
  TForm1 form;
  BackBuffer->Canvas().SetPenColor(clRed);
  auto* before = BackBuffer.get();
  WidgetOf(form.Native()).show();
  QApplication::processEvents();
  EXPECT_EQ(BackBuffer.get(), before);
  EXPECT_EQ(BackBuffer->Canvas().PenColor(), clRed);
}

// The sum is expected in long double and rounded once to float. Adding 1e-30 to 1 is lost in that
// rounding, so AngleZ stays exactly 1.
TEST_F(Window, OneTickAdvancesEachAngleByExactlyItsSpeed)
{
  TForm1 form;
  SpeedX = 0.01f;
  SpeedY = -0.25f;
  SpeedZ = 1e-30f;
  AngleX = 1000.0f;
  AngleY = 0.1f;
  AngleZ = 1.0f;
  form.Timer1Timer(form.Timer1);
  EXPECT_EQ(AngleX, static_cast<float>(1000.0L + 0.01f));
  EXPECT_EQ(AngleY, static_cast<float>(0.1L - 0.25L));
  EXPECT_EQ(AngleZ, 1.0f);
}

// Each axis is judged alone: X and Z would pass the float range and keep their values, while Y
// still advances, 3 ticks of 0.5 making 1.5.
TEST_F(Window, ATickThatWouldOverflowAnAngleKeepsItAndReportsNothing)
{
  TForm1 form;
  BoxAnswerer boxes;
  SpeedX = FLT_MAX;
  AngleX = FLT_MAX;
  SpeedY = 0.5f;
  SpeedZ = -FLT_MAX;
  AngleZ = -FLT_MAX;
  for (int i = 0; i < 3; ++i)
    form.Timer1Timer(form.Timer1);
  EXPECT_EQ(AngleX, FLT_MAX);
  EXPECT_EQ(AngleY, 1.5f);
  EXPECT_EQ(AngleZ, -FLT_MAX);
  // Lets the event loop run, so that a report put off until later would have opened by now.
  QTest::qWait(20);
  EXPECT_TRUE(boxes.seen.empty());
}

TEST_F(Window, HugeSpeedsRunOnWithoutAReportAndCollapseTheCube)
{
  TForm1 form;
  WidgetOf(form.Native()).show();
  TimerOf(form.Timer1->Native()).stop(); // the test makes the ticks
  WidgetOf(form.Edit1->Native()).setText("3.4e38");
  WidgetOf(form.Edit2->Native()).setText("-3.4e38");
  WidgetOf(form.Edit3->Native()).setText("1e20");
  // The fields above are written with a point, so the separator must be set before the click that
  // reads them.
  DecimalSeparator = u'.';
  BoxAnswerer boxes;
  QTest::mouseClick(&WidgetOf(form.Button1->Native()), Qt::LeftButton);
  for (int i = 0; i < 50; ++i)
    form.Timer1Timer(form.Timer1);
  QTest::qWait(30);
  EXPECT_TRUE(boxes.seen.empty());
  // The first tick takes the angle from 0 to 3.4e38; a second would make 6.8e38, past FLT_MAX, so
  // the other 49 leave it there.
  EXPECT_EQ(AngleX, 3.4e38f);
  EXPECT_EQ(AngleY, -3.4e38f);
  float z = 0;
  // Adds step by step, as the ticks do, because each sum is rounded to float; a single 50 * 1e20
  // could differ in the last bits.
  for (int i = 0; i < 50; ++i)
    z = static_cast<float>(static_cast<long double>(z) + 1e20f);
  EXPECT_EQ(AngleZ, z);
  // Past 2^63 every corner lies at the centre: the frame is black all over.
  const QImage& frame = ImageOf(*BackBuffer);
  for (int y = 0; y < frame.height(); y += 7)
    for (int x = 0; x < frame.width(); x += 7)
      ASSERT_EQ(At(frame, x, y), Black) << x << "," << y;
}

// The point 640, 18 lies inside Edit1, which covers 619 to 667 across and 8 to 28 down; the other
// points are the cube's centre and two places near the window's edge.
TEST_F(Window, ATickShowsTheFrameAndLeavesTheControlsOnTop)
{
  TForm1 form;
  WidgetOf(form.Native()).show();
  SpeedZ = 0.5f;
  form.Timer1Timer(form.Timer1);
  const QImage shot = WidgetOf(form.Native()).grab().toImage();
  EXPECT_EQ(At(shot, 341, 223), Green);
  EXPECT_EQ(At(shot, 5, 5), Black);
  EXPECT_EQ(At(shot, 10, 440), Black);
  // Inside a field the field's own background shows, not the black frame.
  EXPECT_NE(At(shot, 640, 18), Black);
}

// After a resize the old part keeps the last frame where it was, and what the resize
// uncovered shows the background colour, until a tick draws at the new size. Resized
// again before that tick, the window goes on showing the last frame drawn, not the
// image made for the size in between, which nothing has drawn on.
struct HeldCase {
  const char* name;
  std::vector<QSize> sizes;
};

const HeldCase Held[] = {
    {"Once", {{783, 546}}},
    {"TwiceBeforeATick", {{783, 546}, {883, 646}}},
};

class HeldFrame : public Window, public testing::WithParamInterface<HeldCase> {};

// The timer is stopped so that the only ticks are the two made here, and the first grab surely
// comes between the resize and the next drawing.
TEST_P(HeldFrame, AResizeKeepsTheLastFrameUntilTheNextTickDrawsAtTheNewSize)
{
  TForm1 form;
  WidgetOf(form.Native()).show();
  TimerOf(form.Timer1->Native()).stop();
  form.Timer1Timer(form.Timer1);
  for (const QSize& size : GetParam().sizes)
    WidgetOf(form.Native()).resize(size);
  const QSize last = GetParam().sizes.back();
  const QRgb background = Opaque(WidgetOf(form.Native()).palette().window().color().rgb());

  QImage shot = WidgetOf(form.Native()).grab().toImage();
  EXPECT_EQ(At(shot, 341, 223), Green);
  // The cube's white outline passes 99 pixels left of the centre: 341 - 99 = 242. The same
  // distance is used after the second tick.
  EXPECT_EQ(At(shot, 242, 223), White);
  EXPECT_EQ(At(shot, 20, 20), Black);
  // The last pixel of the old 683 by 446 frame; the next two checks lie just past its right and
  // bottom edges.
  EXPECT_EQ(At(shot, 682, 445), Black);
  EXPECT_EQ(At(shot, 683, 300), background);
  EXPECT_EQ(At(shot, 300, 446), background);
  EXPECT_EQ(At(shot, last.width() - 1, last.height() - 1), background);

  form.Timer1Timer(form.Timer1);
  shot = WidgetOf(form.Native()).grab().toImage();
  // For 783 by 546 the centre is 391, 273, so the outline moves to x = 292 and its old place at
  // 242 must be black again.
  const int x = last.width() / 2, y = last.height() / 2;
  EXPECT_EQ(At(shot, x, y), Green);
  EXPECT_EQ(At(shot, x - 99, y), White);
  EXPECT_EQ(At(shot, 242, 223), Black);
  EXPECT_EQ(At(shot, 700, 500), Black);
  EXPECT_EQ(At(shot, last.width() - 1, last.height() - 1), Black);
}

INSTANTIATE_TEST_SUITE_P(Table, HeldFrame, testing::ValuesIn(Held), RowName);

struct FocusCase {
  const char* name;
  Qt::FocusReason reason;
  bool selectsAll;
};

const FocusCase FocusCases[] = {
    {"Tab", Qt::TabFocusReason, true},
    {"Backtab", Qt::BacktabFocusReason, true},
    {"TheWindowOpens", Qt::ActiveWindowFocusReason, true},
    {"Shortcut", Qt::ShortcutFocusReason, true},
    {"Other", Qt::OtherFocusReason, true},
    {"Click", Qt::MouseFocusReason, false},
};

class FieldFocus : public Window, public testing::WithParamInterface<FocusCase> {};

// The event is sent straight to the field, so no real window focus is needed. The caret is put at
// 1 first, with nothing selected, so a selection can only come from the event.
TEST_P(FieldFocus, SelectsAllTheTextUnlessClicked)
{
  TForm1 form;
  WidgetOf(form.Edit2->Native()).setCursorPosition(1);
  QFocusEvent in(QEvent::FocusIn, GetParam().reason);
  QCoreApplication::sendEvent(&WidgetOf(form.Edit2->Native()), &in);
  EXPECT_EQ(WidgetOf(form.Edit2->Native()).selectedText(), GetParam().selectsAll ? "0,01" : "");
}

INSTANTIATE_TEST_SUITE_P(Table, FieldFocus, testing::ValuesIn(FocusCases), RowName);

// The reason is the same as in the TheWindowOpens case, which selects all; what differs is the
// FocusOut before it. A field that lost the focus along with its window must get it back without
// its caret or selection changing.
TEST_F(Window, AFieldThatGetsTheFocusBackWithItsWindowKeepsTheCaret)
{
  TForm1 form;
  WidgetOf(form.Edit1->Native()).setCursorPosition(2);
  for (QEvent::Type type : {QEvent::FocusOut, QEvent::FocusIn}) {
    QFocusEvent e(type, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(&WidgetOf(form.Edit1->Native()), &e);
  }
  EXPECT_EQ(WidgetOf(form.Edit1->Native()).selectedText(), "");
  EXPECT_EQ(WidgetOf(form.Edit1->Native()).cursorPosition(), 2);
}

struct KeyCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  bool presses;
};

const KeyCase KeyCases[] = {
    {"Return", Qt::Key_Return, Qt::NoModifier, true},
    {"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, true},
    {"Space", Qt::Key_Space, Qt::NoModifier, true},
    {"CtrlReturn", Qt::Key_Return, Qt::ControlModifier, false},
    {"Letter", Qt::Key_A, Qt::NoModifier, false},
};

class SetKey : public Window, public testing::WithParamInterface<KeyCase> {};

// The key is pressed and released, and exactly one click must come of both: a button that reacted
// to the press and again to the release would count 2.
TEST_P(SetKey, PressesTheFocusedButton)
{
  TForm1 form;
  BoxAnswerer boxes; // SET reads the fields, whatever the locale makes of them
  int clicks = 0;
  QObject::connect(&WidgetOf(form.Button1->Native()), &QPushButton::clicked, [&] { ++clicks; });
  QTest::keyClick(&WidgetOf(form.Button1->Native()), GetParam().key, GetParam().modifiers);
  EXPECT_EQ(clicks, GetParam().presses ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, SetKey, testing::ValuesIn(KeyCases), RowName);

TEST_F(Window, TheIconTextIsTheApplicationTitle)
{
  TForm1 form;
  EXPECT_EQ(WidgetOf(form.Native()).windowIconText(), ApplicationTitleText());
  EXPECT_EQ(WidgetOf(form.Native()).windowTitle(), "Cubewhirl");
}

// Each tick adds 1, and whole numbers this small are exact in a float, so the angle equals the
// number of ticks logged. No event runs between the wait's end and the comparison.
TEST_F(Window, TheTimerTicksOnItsOwn)
{
  TForm1 form;
  WidgetOf(form.Native()).show();
  TickLog ticks(&TimerOf(form.Timer1->Native()));
  SpeedX = 1.0f;
  ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.Count() >= 3; }, 60000));
  EXPECT_EQ(AngleX, static_cast<float>(ticks.Count()));
}

TEST_F(Window, EnterInAFieldDoesNotPressSet)
{
  TForm1 form;
  WidgetOf(form.Native()).show();
  BoxAnswerer boxes;
  // SET would report this text as an error, so a box would give away that Enter had pressed it.
  WidgetOf(form.Edit1->Native()).setText("not a number");
  WidgetOf(form.Edit1->Native()).setFocus();
  QTest::keyClick(&WidgetOf(form.Edit1->Native()), Qt::Key_Return);
  QTest::keyClick(&WidgetOf(form.Edit1->Native()), Qt::Key_Enter);
  QTest::qWait(20);
  EXPECT_TRUE(boxes.seen.empty());
}

struct PeriodCase {
  const char* name;
  QString message, shown;
};

// The period is added when the last character's code is above that of the period, 0x2E. A slash is
// 0x2F and gets one; a comma, 0x2C, an exclamation mark and a space lie below and do not. An empty
// message stays empty.
const PeriodCase PeriodCases[] = {
    {"Letter", "abc", "abc."},
    {"Slash", "abc/", "abc/."},
    {"Digit", "error 42", "error 42."},
    {"Period", "abc.", "abc."},
    {"Exclamation", "abc!", "abc!"},
    {"Comma", "abc,", "abc,"},
    {"Space", "abc ", "abc "},
    {"Empty", "", ""},
    {"NonAscii", "Fehler \u00fc", "Fehler \u00fc."},
};

class ErrorReport : public Window, public testing::WithParamInterface<PeriodCase> {};

TEST_P(ErrorReport, EndsWithAPeriodWhenTheLastCharacterSortsAboveIt)
{
  const PeriodCase& c = GetParam();
  BoxAnswerer boxes;
  // No events are run before the check that follows, so the box must have opened and been answered
  // by the time Guarded returns.
  Guarded([&] { throw std::runtime_error(c.message.toStdString()); });
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].text, c.shown);
  EXPECT_EQ(boxes.seen[0].title, ApplicationTitleText());
  EXPECT_EQ(boxes.seen[0].icon, "critical");
}

INSTANTIATE_TEST_SUITE_P(Table, ErrorReport, testing::ValuesIn(PeriodCases), RowName);

// The throw comes from inside the event loop, as a real handler's would. The box is held open for
// three ticks, then one more tick is awaited after it. What the handler did before throwing stays
// done.
TEST_F(Window, AnErrorInAHandlerIsReportedAndTheProgramGoesOn)
{
  TForm1 form;
  WidgetOf(form.Native()).show();
  TickLog ticks(&TimerOf(form.Timer1->Native()));
  BoxAnswerer boxes;
  boxes.AnswerAfterTicks(&TimerOf(form.Timer1->Native()), 3);
  bool changed = false;
  QTimer::singleShot(0, &WidgetOf(form.Native()), [&] {
    Guarded([&] {
      changed = true;
      throw EOverflow();
    });
  });
  SpeedX = 0.5f;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.seen.empty(); }, 60000));
  const std::size_t afterTheBox = ticks.Count();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.Count() > afterTheBox; }, 60000));
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].text, "Floating point overflow.");
  EXPECT_TRUE(changed);
  // The ticks went on, behind the box and after it.
  EXPECT_GE(boxes.seen[0].ticksWhileOpen, 3u);
  // The expected angle is built from all the ticks logged, so one that was counted but did not
  // advance the cube, behind the box or after it, would show.
  EXPECT_EQ(AngleX, AfterTicks(0, 0.5f, ticks.Count()));
}

// An object whose own event code throws, as Qt's does when an allocation fails.
class Throwing : public QObject {
public:
  explicit Throwing(std::function<void()> Throw) : doThrow(std::move(Throw)) {}
  // Only the User event throws; the others go on to QObject, so the object still behaves normally
  // for the rest of Qt.
  bool event(QEvent* Event) override
  {
    if (Event->type() == QEvent::User)
      doThrow();
    return QObject::event(Event);
  }

private:
  std::function<void()> doThrow;
};

struct DeliveryCase {
  const char* name;
  std::function<void()> doThrow;
  const char* report;
};

// A failed allocation has a text of its own, a standard error gives its message with the period
// added, and a thrown int, which has no message, falls to the last text.
const DeliveryCase Deliveries[] = {
    {"FailedAllocation", [] { throw std::bad_alloc(); }, "Out of memory."},
    {"StandardError", [] { throw std::runtime_error("The disk is full"); }, "The disk is full."},
    {"Unknown", [] { throw 42; }, "Unknown error."},
};

class EventDelivery : public Window, public testing::WithParamInterface<DeliveryCase> {};

// Nothing here is wrapped in Guarded: the exception leaves the object's event code during delivery
// by the loop. The timer's flag shows that the loop went on to deliver other work.
TEST_P(EventDelivery, AnExceptionIsReportedAndTheProgramGoesOn)
{
  Throwing object(GetParam().doThrow);
  BoxAnswerer boxes;
  QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
  bool after = false;
  QTimer::singleShot(0, &object, [&] { after = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.seen.empty() && after; }, 60000));
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].text, GetParam().report);
  EXPECT_EQ(boxes.seen[0].icon, "critical");
  EXPECT_EQ(boxes.seen[0].title, ApplicationTitleText());
}

INSTANTIATE_TEST_SUITE_P(Table, EventDelivery, testing::ValuesIn(Deliveries), RowName);

} // namespace
