// The window code in a window in memory: what the client shows after each tick and
// resize, SET with good and bad texts, the controls kept to their edges, and boxes
// whose own event loop goes on ticking and sizing.

#include "core/strtofloat.h"
#include "frame_pixels.h"
#include "main.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/null/null.h"
#include "scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

class Window : public testing::Test {
protected:
  Window()
  {
    NullBoxes().clear();
    SetWhileBoxOpen(nullptr);
    SetNullBoxesStayOpen(false);
    SetNullMemory(1LL << 30);
    SetNullTimers(-1);
    DecimalSeparator = u'.';
    SpeedX = SpeedY = SpeedZ = 0;
    AngleX = AngleY = AngleZ = 0;
  }
  ~Window() override
  {
    SetWhileBoxOpen(nullptr);
    SetNullBoxesStayOpen(false);
    while (NullOpenBoxes() > 0)
      CloseNullBox();
  }

  static TNullForm& Client(TForm1& Form) { return NullOf(Form.Native()); }
  static void Tick(TForm1& Form) { NullOf(Form.Timer1->Native()).Tick(); }
  static void Type(TEdit* Field, std::u16string_view Text) { NullOf(Field->Native()).SetText(Text); }
  static void Set(TForm1& Form) { NullOf(Form.Button1->Native()).Click(); }
  static void SetSpeeds(TForm1& Form, std::u16string_view X, std::u16string_view Y, std::u16string_view Z)
  {
    Type(Form.Edit1, X);
    Type(Form.Edit2, Y);
    Type(Form.Edit3, Z);
    Set(Form);
  }

  // The client shows the back buffer at its top-left corner and the window's
  // background around it: what copying the whole frame would show.
  static testing::AssertionResult ShowsTheFrame(TForm1& Form)
  {
    const TNullForm& client = Client(Form);
    const std::vector<std::uint32_t> frame = FramePixels(*BackBuffer);
    const int w = client.ClientWidth(), h = client.ClientHeight();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool inFrame = x < BackBuffer->Width() && y < BackBuffer->Height();
        const std::uint32_t expected =
            inFrame ? frame[static_cast<std::size_t>(y * BackBuffer->Width() + x)] : NullBackground;
        const std::uint32_t shown = client.Screen()[static_cast<std::size_t>(y * w + x)];
        if (shown != expected)
          return testing::AssertionFailure() << "at (" << x << ", " << y << ") the client shows " << std::hex
                                             << shown << " where the frame has " << expected;
      }
    return testing::AssertionSuccess();
  }
};

TEST_F(Window, OpensAsTheLayoutHasIt)
{
  TForm1 form;
  form.Show();
  EXPECT_TRUE(Client(form).Shown());
  EXPECT_EQ(Client(form).Caption(), u"Cubewhirl");
  EXPECT_EQ(form.ClientWidth(), 683);
  EXPECT_EQ(form.ClientHeight(), 446);
  EXPECT_EQ(form.Timer1->Interval(), 10);
  EXPECT_TRUE(form.Edit1->Text() == u"0,01");
  EXPECT_EQ(NullOf(form.Edit1->Native()).Where(), (TRect{619, 8, 668, 29}));
  EXPECT_EQ(NullOf(form.Button1->Native()).Where(), (TRect{595, 88, 670, 113}));
}

// Ticks with the speeds set, resizes between them now and then: after each tick the
// client shows the new frame whole, though only what changed travelled.
TEST_F(Window, EachTickShowsItsFrameWhole)
{
  TForm1 form;
  form.Show();
  SetSpeeds(form, u"0.05", u"-0.02", u"0.013");
  ASSERT_TRUE(NullBoxes().empty());
  std::mt19937 random(7);
  const int sizes[] = {0, 1, 57, 200, 399, 683, 800};
  for (int tick = 0; tick < 300; ++tick) {
    if (random() % 20 == 0) {
      Client(form).Resize(sizes[random() % std::size(sizes)], sizes[random() % std::size(sizes)]);
      ASSERT_EQ(BackBuffer->Width(), form.ClientWidth());
      ASSERT_EQ(BackBuffer->Height(), form.ClientHeight());
    }
    Tick(form);
    ASSERT_TRUE(ShowsTheFrame(form)) << "tick " << tick;
  }
}

TEST_F(Window, ATickSendsOnlyWhatChanged)
{
  TForm1 form;
  form.Show();
  SetSpeeds(form, u"0.05", u"-0.02", u"0.013");
  Tick(form);
  for (int tick = 0; tick < 20; ++tick) {
    const long long before = Client(form).CopiedPixels();
    Tick(form);
    EXPECT_LT(Client(form).CopiedPixels() - before, 683LL * 446 / 2) << "tick " << tick;
  }
}

// While a resize remakes the image, the client goes on showing the last frame where
// it was, until the next tick draws the new one.
TEST_F(Window, AResizeShowsTheLastFrameUntilTheNextTick)
{
  TForm1 form;
  form.Show();
  SetSpeeds(form, u"0", u"0", u"0.3");
  Tick(form);
  const std::vector<std::uint32_t> last = Client(form).Screen();
  Client(form).Resize(700, 460);
  for (int y = 0; y < 446; ++y)
    for (int x = 0; x < 683; ++x)
      ASSERT_EQ(Client(form).Screen()[static_cast<std::size_t>(y * 700 + x)],
                last[static_cast<std::size_t>(y * 683 + x)])
          << "at (" << x << ", " << y << ")";
  EXPECT_EQ(Client(form).Screen()[static_cast<std::size_t>(450 * 700 + 690)], NullBackground);
  Tick(form);
  EXPECT_TRUE(ShowsTheFrame(form));
}

TEST_F(Window, AResizeKeepsTheControlsTopRightAndTheCubeCentred)
{
  TForm1 form;
  form.Show();
  Client(form).Resize(1001, 600);
  EXPECT_EQ(NullOf(form.Edit1->Native()).Where(), (TRect{937, 8, 986, 29}));
  EXPECT_EQ(NullOf(form.Edit3->Native()).Where(), (TRect{937, 56, 986, 77}));
  EXPECT_EQ(NullOf(form.Button1->Native()).Where(), (TRect{913, 88, 988, 113}));
  EXPECT_EQ(CenterX, 500.5f);
  EXPECT_EQ(CenterY, 300.0f);
  EXPECT_EQ(BackBuffer->Width(), 1001);
  EXPECT_EQ(BackBuffer->Height(), 600);
}

struct SetCase {
  const char* name;
  const char16_t *edit1, *edit2, *edit3;
  float x, y, z;
  bool message;
};

// Speeds before each row: 7, 8, 9.
const SetCase SetCases[] = {
    {"AllValid", u"0.5", u"-1", u"2e-3", 0.5f, -1, 0.002f, false},
    {"FirstInvalid", u"x", u"1", u"2", 7, 8, 9, true},
    {"SecondEmptyKeepsTheFirst", u"0.25", u"", u"3", 0.25f, 8, 9, true},
    {"ThirdTooLargeForAFloat", u"1", u"2", u"1E39", 1, 2, 9, true},
    {"LoneSeparatorIsZero", u".", u"-.", u"5.", 0, -0.0f, 5, false},
};

class SetButton : public Window, public testing::WithParamInterface<SetCase> {};

TEST_P(SetButton, StoresTheSpeedsReadBeforeAFailureAndSaysSo)
{
  const SetCase& c = GetParam();
  TForm1 form;
  form.Show();
  SpeedX = 7;
  SpeedY = 8;
  SpeedZ = 9;
  Type(form.Edit1, c.edit1);
  Type(form.Edit2, c.edit2);
  Type(form.Edit3, c.edit3);
  Set(form);
  EXPECT_EQ(SpeedX, c.x);
  EXPECT_EQ(SpeedY, c.y);
  EXPECT_EQ(SpeedZ, c.z);
  EXPECT_EQ(std::signbit(SpeedY), std::signbit(c.y));
  if (c.message) {
    ASSERT_EQ(NullBoxes().size(), 1u);
    EXPECT_EQ(NullBoxes()[0].Text, u"Enter a valid number.");
    EXPECT_FALSE(NullBoxes()[0].Error);
  } else {
    EXPECT_TRUE(NullBoxes().empty());
  }
  EXPECT_TRUE(form.Edit1->Text() == c.edit1) << "SET leaves the fields as typed";
}

INSTANTIATE_TEST_SUITE_P(Table, SetButton, testing::ValuesIn(SetCases),
                         [](const auto& row) { return std::string(row.param.name); });

// The box's event loop goes on ticking: the cube turns at the speeds it had, and the
// client keeps up.
TEST_F(Window, TicksGoOnWhileTheBoxIsOpen)
{
  TForm1 form;
  form.Show();
  SetSpeeds(form, u"0.1", u"0", u"0");
  int ticks = 0;
  SetWhileBoxOpen([&] {
    for (; ticks < 5; ++ticks) {
      Tick(form);
      ASSERT_TRUE(ShowsTheFrame(form));
    }
  });
  Type(form.Edit1, u"bad");
  Set(form);
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(NullBoxes().size(), 1u);
  EXPECT_FLOAT_EQ(AngleX, 0.5f);
}

// A form whose resize handler fails above a width, as one does whose image cannot be
// had.
class FailingForm : public TForm {
public:
  explicit FailingForm(std::function<void()> Handler)
  {
    LoadLayout("TForm1");
    SetOnResize(std::move(Handler));
  }
};

// A form whose image cannot be had above 500 pixels wide, and what its resize
// handler tried.
class TooWideForm : public FailingForm {
public:
  TooWideForm()
      : FailingForm([this] {
          ++calls;
          lastTried = {0, 0, ClientWidth(), ClientHeight()};
          if (ClientWidth() > 500)
            throw EOutOfResources("The image is too large");
        })
  {
  }
  int calls = 0;
  TRect lastTried{};
};

// 300 sizes too wide, then one that fits, 450 x 320.
void StormOfSizes(TNullForm& Client)
{
  for (int left = 300; left >= 0; --left)
    Client.Resize(left > 0 ? 600 + left : 450, left > 0 ? 300 + left % 7 : 320);
}

// While the report is up, more sizes come, all too large but the last: one report,
// and its close tries the size of that moment once.
TEST_F(Window, AStormOfFailingSizesOpensOneReportAndItsCloseTriesTheLastSizeOnce)
{
  TooWideForm form;
  form.Show();
  SetWhileBoxOpen([&] { StormOfSizes(NullOf(form.Native())); });
  NullOf(form.Native()).Resize(900, 600);
  ASSERT_EQ(NullBoxes().size(), 1u);
  EXPECT_EQ(NullBoxes()[0].Text, u"The image is too large.");
  EXPECT_TRUE(NullBoxes()[0].Error);
  EXPECT_EQ(form.calls, 2);
  EXPECT_EQ(form.lastTried, (TRect{0, 0, 450, 320}));
}

// The same with boxes that return at once and stay open, as the browser's: the sizes
// that come while the report is open wait for it, and its close tries the size of
// that moment once.
TEST_F(Window, WithBoxesThatStayOpenAStormOfFailingSizesStillOpensOneReport)
{
  SetNullBoxesStayOpen(true);
  TooWideForm form;
  form.Show();
  NullOf(form.Native()).Resize(900, 600);
  ASSERT_EQ(NullOpenBoxes(), 1);
  StormOfSizes(NullOf(form.Native()));
  EXPECT_EQ(form.calls, 1) << "no size is handled while the report is open";
  EXPECT_EQ(NullOf(form.Native()).ClientWidth(), 450) << "the window itself follows";
  CloseNullBox();
  EXPECT_EQ(NullBoxes().size(), 1u);
  EXPECT_EQ(form.calls, 2);
  EXPECT_EQ(form.lastTried, (TRect{0, 0, 450, 320}));
  // Closed, each size is handled as it comes.
  NullOf(form.Native()).Resize(400, 300);
  EXPECT_EQ(form.calls, 3);
}

TEST_F(Window, WithBoxesThatStayOpenTicksGoOnBehindTheBoxForABadText)
{
  SetNullBoxesStayOpen(true);
  TForm1 form;
  form.Show();
  SetSpeeds(form, u"0.1", u"0", u"0");
  Type(form.Edit1, u"bad");
  Set(form);
  ASSERT_EQ(NullOpenBoxes(), 1);
  EXPECT_EQ(NullBoxes()[0].Text, u"Enter a valid number.");
  for (int k = 0; k < 5; ++k) {
    Tick(form);
    ASSERT_TRUE(ShowsTheFrame(form));
  }
  EXPECT_FLOAT_EQ(AngleX, 0.5f);
  CloseNullBox();
  EXPECT_EQ(NullBoxes().size(), 1u);
}

// An image too large for the memory there is: one report, no frame, and the next
// size that fits draws again.
TEST_F(Window, AWindowTooLargeForItsImageIsReportedAndRecovers)
{
  SetNullMemory(1000LL * 650 * 4);
  TForm1 form;
  form.Show();
  Client(form).Resize(1000, 700);
  ASSERT_EQ(NullBoxes().size(), 1u);
  EXPECT_EQ(NullBoxes()[0].Text, u"The image of 1000 x 700 pixels is too large for this machine's memory.");
  Tick(form);
  EXPECT_EQ(NullBoxes().size(), 1u) << "a tick without an image says nothing";
  EXPECT_EQ(Client(form).Screen()[static_cast<std::size_t>(10 * 1000 + 10)], NullBackground);
  Client(form).Resize(800, 600);
  Tick(form);
  EXPECT_TRUE(ShowsTheFrame(form));
  EXPECT_EQ(NullBoxes().size(), 1u);
}

TEST_F(Window, WithNoTimerToHaveTheWindowIsNotMade)
{
  SetNullTimers(0);
  try {
    TForm1 form;
    FAIL() << "a window without its timer was made";
  } catch (const EOutOfResources& e) {
    EXPECT_STREQ(e.what(), "Not enough timers available");
  }
}

} // namespace
