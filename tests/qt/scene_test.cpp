#include "pixels.h"
#include "rest_frame.h"
#include "rows.h"
#include "core/cube.h"
#include "literal_frame.h"
#include "platform/qt/surface.h"
#include "scene.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <climits>
#include <span>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

using rows::PrintTo;

using namespace Pixels;

// A frame drawn into a bitmap of the given size, set up as the window does it.
class Frame : public testing::Test {
protected:
  void Make(int width, int height)
  {
    BackBuffer = std::make_unique<TBitmap>();
    BackBuffer->SetWidth(width);
    BackBuffer->SetHeight(height);
    BackBuffer->Canvas().SetPenColor(clWhite);
    CenterX = static_cast<float>(width / 2.0L);
    CenterY = static_cast<float>(height / 2.0L);
    FillFaces();
  }
  void TearDown() override { BackBuffer.reset(); }

  QRgb At(int x, int y) { return Pixels::At(ImageOf(*BackBuffer), x, y); }

  bool AllOf(QRgb colour)
  {
    const QImage& image = ImageOf(*BackBuffer);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (Pixels::At(image, x, y) != colour)
          return false;
    return true;
  }
};

struct SizeCase {
  const char* name;
  int width, height;
};

// The cube at rest (tests/support/rest_frame.h), at the window's size, at one whose
// centre falls on half pixels (200.5, 150.5: the halves round to the even
// neighbours), and at one taller than wide.
const SizeCase RestSizes[] = {
    {"TheWindowsSize", 683, 446},
    {"HalfPixelCentre", 401, 301},
    {"TallerThanWide", 300, 700},
};

class RestFrame : public Frame, public testing::WithParamInterface<SizeCase> {};

TEST_P(RestFrame, HasItsPixels)
{
  const SizeCase& c = GetParam();
  Make(c.width, c.height);
  RotateCube(0, 0, 0);
  for (const RestSpot& s : ::RestFrame(c.width, c.height))
    EXPECT_EQ(At(s.x, s.y), s.shade == Shade::Green   ? Green
                            : s.shade == Shade::White ? White
                                                      : Black)
        << s.name << " at " << s.x << "," << s.y << ": " << std::hex << At(s.x, s.y);
}

INSTANTIATE_TEST_SUITE_P(Table, RestFrame, testing::ValuesIn(RestSizes), RowName);

TEST_F(Frame, FaceColoursArriveExactly)
{
  // Turned 0.5 about Y, face 1 (red) shows to the right of face 0 (green).
  Make(683, 446);
  RotateCube(0, 0.5f, 0);
  EXPECT_EQ(At(341 - 48, 223), Green);
  EXPECT_EQ(At(341 + 88, 223), Red);
}

TEST_F(Frame, ClearsWhatThePreviousFrameDrew)
{
  Make(683, 446);
  RotateCube(0.3f, 0.5f, 0.7f);
  EXPECT_FALSE(AllOf(Black));
  RotateCube(0, 0, 0);
  // Corner regions that the turned cube covered and the square does not.
  for (int x : {200, 230, 460, 480})
    for (int y : {70, 100, 350, 380})
      EXPECT_EQ(At(x, y), Black) << x << "," << y;
}

// A window-sized frame costs the memory of what is drawn on it, not of the window:
// of a 4K frame's pages, only those of the square the cube turns in are given
// memory, and the frame reads as the plain one all the same.
TEST_F(Frame, AWindowSizedFrameHasMemoryOnlyWhereTheCubeIs)
{
  Make(3840, 2160);
  for (int tick = 0; tick < 50; ++tick)
    RotateCube(0.07f * static_cast<float>(tick), 0.05f * static_cast<float>(tick), 0.03f);
  const auto& surface = static_cast<TQtSurface&>(BackBuffer->Surface());
  const std::span<const std::byte> memory = surface.Memory();
  ASSERT_EQ(memory.size(), 3840u * 2160 * 4);
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> resident((memory.size() + page - 1) / page);
  ASSERT_EQ(mincore(const_cast<std::byte*>(memory.data()), memory.size(), resident.data()), 0);
  const auto pages = std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; });
  // The pixels drawn on, a page over at each end; at the window's width each of the
  // cube's rows would take a page or two of its own, 2 to 3 MB.
  const QRect live = surface.Live();
  EXPECT_LE(live.width(), 420);
  EXPECT_LE(static_cast<std::size_t>(pages) * page,
            static_cast<std::size_t>(live.width()) * static_cast<std::size_t>(live.height()) * 4 + 2 * page)
      << pages << " pages of " << resident.size();
  QImage plain(3840, 2160, QImage::Format_RGB32);
  LiteralFrame(plain);
  EXPECT_EQ(ImageOf(*BackBuffer), plain);
}

// The display server reads a frame from the very memory it is drawn in, through its
// file; the next frame waits for it to have read, before any pixel changes: where it
// clears the last one, and where it first grows what is drawn on, moving its rows.
struct ReaderCase {
  const char* name;
  float z; // the frame before: the cube at rest, or collapsed to nothing
};

const ReaderCase ReaderCases[] = {
    {"AfterAFrameToClear", 0.0f},
    {"AfterAnEmptyFrame", 9223372036854775808.0f},
};

class FramesReader : public Frame, public testing::WithParamInterface<ReaderCase> {};

TEST_P(FramesReader, TheFramesMemoryIsItsFileAndItsReaderIsWaitedForBeforeItChanges)
{
  Make(683, 446);
  RotateCube(0, 0, 0);
  RotateCube(0.25f, 1.0f, GetParam().z);
  auto& surface = static_cast<TQtSurface&>(BackBuffer->Surface());
  const auto shared = surface.Shared();
  ASSERT_TRUE(shared);
  const auto memory = surface.Memory();
  ASSERT_EQ(shared->Length, memory.size());
  const auto inFile = [&] {
    std::vector<std::byte> bytes(memory.size());
    EXPECT_EQ(pread(shared->File, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    return bytes;
  };
  const std::vector<std::byte> before(memory.begin(), memory.end());
  EXPECT_EQ(inFile(), before);

  int waits = 0;
  std::vector<std::byte> seen;
  surface.OnceBeforeWriting([&] {
    ++waits;
    seen.assign(memory.begin(), memory.end());
  });
  const QRect live = surface.Live();
  RotateCube(0, 0, 0.7f);
  ASSERT_FALSE(live.contains(surface.Live())) << "the turned cube should grow what is drawn on";
  EXPECT_EQ(waits, 1);
  EXPECT_TRUE(seen == before) << "the pixels changed before the reader was waited for";
  EXPECT_EQ(inFile(), std::vector<std::byte>(memory.begin(), memory.end()));
  RotateCube(0, 0, 0.2f);
  EXPECT_EQ(waits, 1) << "waited again with nothing to wait for";
}

INSTANTIATE_TEST_SUITE_P(Table, FramesReader, testing::ValuesIn(ReaderCases), RowName);

TEST_F(Frame, CollapsedCubeLeavesTheFrameBlack)
{
  for (float z : {9223372036854775808.0f, -9223372036854775808.0f}) {
    Make(683, 446);
    RotateCube(0, 0, 0);
    RotateCube(0.25f, 1.0f, z);
    EXPECT_TRUE(AllOf(Black)) << z;
  }
}

TEST_F(Frame, SmallerThanTheCubeIsCoveredByTheFace)
{
  Make(60, 40);
  RotateCube(0, 0, 0);
  EXPECT_TRUE(AllOf(Green));
}

TEST_F(Frame, WithASideOfZeroDrawsNothingAndFailsNothing)
{
  for (auto [w, h] : {std::pair{0, 446}, {683, 0}, {0, 0}}) {
    Make(w, h);
    EXPECT_NO_THROW(RotateCube(0.1f, 0.2f, 0.3f));
    EXPECT_TRUE(ImageOf(*BackBuffer).isNull());
  }
}

TEST(Bitmap, ResizedStartsBlackAndKeepsThePen)
{
  TBitmap b;
  b.SetWidth(20);
  b.SetHeight(10);
  b.Canvas().SetPenColor(clWhite);
  b.Canvas().SetBrushColor(clLime);
  b.Canvas().FillRect({0, 0, 20, 10});
  b.SetWidth(30);
  EXPECT_EQ(ImageOf(b).size(), QSize(30, 10));
  EXPECT_EQ(Pixels::At(ImageOf(b), 5, 5), Black);
  EXPECT_EQ(b.Canvas().PenColor(), clWhite);
}

TEST(Bitmap, FillRectTakesLeftAndTopButNotRightAndBottom)
{
  TBitmap b;
  b.SetSize(10, 10);
  b.Canvas().SetBrushColor(clWhite);
  b.Canvas().FillRect({2, 3, 5, 7});
  const QImage& img = ImageOf(b);
  EXPECT_EQ(Pixels::At(img, 2, 3), White);
  EXPECT_EQ(Pixels::At(img, 4, 6), White);
  EXPECT_EQ(Pixels::At(img, 5, 6), Black);
  EXPECT_EQ(Pixels::At(img, 4, 7), Black);
  EXPECT_EQ(Pixels::At(img, 1, 3), Black);
}

TEST(Bitmap, ColoursConvertFromBlueGreenRed)
{
  EXPECT_EQ(ToQColor(clGreen), QColor(0, 128, 0));
  EXPECT_EQ(ToQColor(clRed), QColor(255, 0, 0));
  EXPECT_EQ(ToQColor(clBlue), QColor(0, 0, 255));
  EXPECT_EQ(ToQColor(clPurple), QColor(128, 0, 128));
  EXPECT_EQ(ToQColor(0x123456), QColor(0x56, 0x34, 0x12));
}

long long PhysicalMemory()
{
  return static_cast<long long>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
}

TEST(Bitmap, TooLargeRaisesAndDrawsNothing)
{
  TBitmap b;
  b.SetSize(20, 20);
  // A row of 2^29 pixels is more than one image row may hold; 30000 pixels wide and
  // as tall as it takes to need more bytes than the machine has is more memory than
  // an image may take.
  EXPECT_THROW(b.SetWidth(1 << 29), EOutOfResources);
  const auto tall = static_cast<int>(std::min<long long>(PhysicalMemory() / (30000LL * 4) + 1, INT_MAX));
  b.SetSize(30000, 1);
  try {
    b.SetHeight(tall);
    ADD_FAILURE() << "no error for 30000 x " << tall;
  } catch (const EOutOfResources& e) {
    EXPECT_EQ(std::string(e.what()), "The image of 30000 x " + std::to_string(tall) +
                                         " pixels is too large for this machine's memory");
  }
  EXPECT_TRUE(ImageOf(b).isNull());
  EXPECT_NO_THROW(b.Canvas().FillRect(b.Canvas().ClipRect()));
  b.SetSize(40, 30);
  EXPECT_EQ(ImageOf(b).size(), QSize(40, 30));
}

// The limit follows the machine's memory: three 8K screens side by side (398 MB)
// are drawn wherever there is memory for them.
TEST(Bitmap, AnImageAcrossThree8KScreensIsMadeWhereMemoryAllowsIt)
{
  constexpr long long bytes = 23040LL * 4320 * 4;
  if (PhysicalMemory() / 4 < bytes)
    GTEST_SKIP() << "this machine has less than four times the image's memory";
  TBitmap b;
  ASSERT_NO_THROW(b.SetSize(23040, 4320));
  EXPECT_EQ(ImageOf(b).size(), QSize(23040, 4320));
  EXPECT_EQ(Pixels::At(ImageOf(b), 23039, 4319), Black);
}

} // namespace
