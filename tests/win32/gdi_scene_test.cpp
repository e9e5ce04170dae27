// The frame as GDI draws it into the Windows program's DIB section: the same pixels
// at rest as on Linux, nothing left over from an earlier frame, and the failures of
// a bitmap that cannot be had.

#include "core/cube.h"
#include "platform/graphics.h"
#include "frame_pixels.h"
#include "rest_frame.h"
#include "scene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t Black = 0x000000, White = 0xFFFFFF, Green = 0x008000;

// RotateCube takes only angles and draws through globals, so each test starts with a new 683 x 446
// BackBuffer, a white pen and the centre at half that size.
class Scene : public testing::Test {
protected:
  Scene()
  {
    FillFaces();
    BackBuffer = std::make_unique<TBitmap>();
    BackBuffer->SetSize(683, 446);
    BackBuffer->Canvas().SetPenColor(clWhite);
    CenterX = 341.5f;
    CenterY = 223.0f;
  }
  // BackBuffer is a global and would otherwise outlive the test that made it.
  ~Scene() override { BackBuffer.reset(); }

  // The row length is fixed at 683, so this holds only for frames of the fixture's width; the
  // resize test indexes with 300 itself.
  std::uint32_t At(const std::vector<std::uint32_t>& P, int X, int Y)
  {
    return P[static_cast<std::size_t>(Y * 683 + X)];
  }
};

TEST_F(Scene, TheRestingCubeIsTheGreenSquareOutlinedOnTheSameColumnsAndRowsAsOnLinux)
{
  RotateCube(0, 0, 0);
  const std::vector<std::uint32_t> p = FramePixels(*BackBuffer);
  for (const RestSpot& s : RestFrame(683, 446))
    EXPECT_EQ(At(p, s.x, s.y), s.shade == Shade::Green   ? Green
                               : s.shade == Shade::White ? White
                                                         : Black)
        << s.name << " at " << s.x << "," << s.y;
}

TEST_F(Scene, ClearingBlackLeavesNothingOfTheFramesBefore)
{
  struct Angles {
    float x, y, z;
  };
  // A frame drawn over others equals the same frame drawn on a new bitmap.
  for (const Angles before : {Angles{0.3f, 1.1f, -0.4f}, {2.0f, 0.1f, 0.0f}, {-1.0f, -2.5f, 3.0f}}) {
    // Two frames at other angles go first, the second reusing the same angles in another order, so
    // that leftovers of either would show in the third.
    RotateCube(before.x, before.y, before.z);
    RotateCube(before.z, before.x, before.y);
    RotateCube(1.0f, 0.5f, 0.25f);
    const std::vector<std::uint32_t> over = FramePixels(*BackBuffer);
    // The reference frame needs a bitmap never drawn on. The pen colour is set again because it
    // belongs to the canvas of the bitmap just replaced.
    BackBuffer = std::make_unique<TBitmap>();
    BackBuffer->SetSize(683, 446);
    BackBuffer->Canvas().SetPenColor(clWhite);
    RotateCube(1.0f, 0.5f, 0.25f);
    EXPECT_EQ(over, FramePixels(*BackBuffer)) << before.x << " " << before.y << " " << before.z;
  }
}

TEST_F(Scene, AResizeStartsBlackAndTheNextFrameFillsIt)
{
  RotateCube(0.5f, 0.5f, 0.5f);
  BackBuffer->SetSize(300, 200);
  for (const std::uint32_t p : FramePixels(*BackBuffer))
    ASSERT_EQ(p, Black);
  EXPECT_EQ(BackBuffer->Canvas().PenColor(), clWhite);
  CenterX = 150.0f;
  CenterY = 100.0f;
  RotateCube(0, 0, 0);
  const std::vector<std::uint32_t> p = FramePixels(*BackBuffer);
  // The square's left edge lies 100 pixels from the centre: 150 - 100 = 50 here, and 341.5 - 100 =
  // 241.5 in the full-size frame, where column 242 is white.
  EXPECT_EQ(p[100 * 300 + 50], White);
  EXPECT_EQ(p[100 * 300 + 150], Green);
  EXPECT_EQ(p[0], Black);
}

TEST_F(Scene, AnEmptyBitmapDrawsNothingAndFailsNothing)
{
  // One zero side is enough to make the bitmap empty, so each side is tried alone and then both.
  for (const auto& [w, h] : {std::pair{0, 446}, {683, 0}, {0, 0}}) {
    BackBuffer->SetSize(w, h);
    EXPECT_TRUE(BackBuffer->Empty());
    EXPECT_NO_THROW(RotateCube(0.1f, 0.2f, 0.3f));
    EXPECT_TRUE(BackBuffer->TakeChanged().IsEmpty());
  }
}

TEST_F(Scene, ABitmapTooLargeForMemoryIsRefusedAndLeftWithoutPixels)
{
  try {
    // 32767 * 32767 * 4 is 4,294,705,156 bytes, just below 2^32: the size still fits 32 bits, but
    // a 32-bit address space has no room for it.
    BackBuffer->SetSize(32767, 32767);
    FAIL() << "a 4 GB image in a 32-bit program";
  } catch (const EOutOfResources& e) {
    EXPECT_STREQ(e.what(), "The image of 32767 x 32767 pixels is too large for this machine's memory");
  }
  // After the refusal the bitmap must act like an empty one, and a later SetSize must make it
  // fully usable again.
  EXPECT_NO_THROW(RotateCube(0.1f, 0.2f, 0.3f));
  EXPECT_TRUE(BackBuffer->TakeChanged().IsEmpty());
  BackBuffer->SetSize(683, 446);
  RotateCube(0, 0, 0);
  EXPECT_EQ(At(FramePixels(*BackBuffer), 242, 223), White);
}

} // namespace
