// The program's own pixels beside GDI's: the same fill and polygon on the shared
// pixel surface and on the Windows program's DIB section give the same pixels, for
// random polygons around and across a small image's edges.

#include "core/cube.h"
#include "core/floatrules.h"
#include "frame_pixels.h"
#include "near_edge_on.h"
#include "platform/graphics.h"
#include "platform/pixelsurface.h"
#include "scene.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Describe(const std::vector<TPoint>& Points)
{
  std::ostringstream s;
  for (const TPoint& p : Points)
    s << "(" << p.X << "," << p.Y << ") ";
  return s.str();
}

// The pixels where the two differ, as a picture: '.' both black, 'o' outline, '#'
// fill, and where they differ GDI's over ours.
std::string Picture(const std::vector<std::uint32_t>& Gdi, std::span<const std::uint32_t> Ours, int Width,
                    int Height)
{
  // Any colour but black and white counts as fill.
  const auto glyph = [](std::uint32_t p) { return p == 0 ? '.' : p == 0xFFFFFF ? 'o' : '#'; };
  std::ostringstream s;
  for (int y = 0; y < Height; ++y) {
    std::string row;
    bool differs = false;
    for (int x = 0; x < Width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * Width + x);
      differs |= Gdi[i] != Ours[i];
      // '-' is a pixel only ours paints, '+' one only GDI paints, '*' one both paint in different
      // colours: GDI 0 against ours 0xFFFFFF gives '-'.
      row += Gdi[i] == Ours[i] ? glyph(Gdi[i])
                               : static_cast<char>(Gdi[i] == 0    ? '-'
                                                   : Ours[i] == 0 ? '+'
                                                                  : '*');
    }
    s << (differs ? "> " : "  ") << row << "\n";
  }
  return s.str();
}

TEST(Raster, RandomPolygonsGiveGdisPixels)
{
  constexpr int W = 40, H = 32;
  // The fixed seed makes polygon n the same in every run, so a reported number can be drawn again.
  std::mt19937 random(20270101);
  const int sequences = std::getenv("RASTER_SEQUENCES") ? std::atoi(std::getenv("RASTER_SEQUENCES")) : 3000;
  int failures = 0;
  // Three failures end the run, which keeps the pictures in the log few.
  for (int n = 0; n < sequences && failures < 3; ++n) {
    TBitmap gdi;
    auto pixels = std::make_unique<TPixelSurface>(1 << 30);
    // Taken before the move below: moving the unique_ptr hands over ownership but leaves the
    // surface at its address.
    const TPixelSurface& ours = *pixels;
    TBitmap mine(std::move(pixels));
    const int corners = 3 + static_cast<int>(random() % 3);
    std::vector<TPoint> points;
    // Every fourth polygon reaches further out. A spread of 80 gives x from -20 to 59 and y from
    // -24 to 55; 50 gives x from -5 to 44 and y from -9 to 40.
    const int spread = n % 4 == 0 ? 80 : 50;
    for (int k = 0; k < corners; ++k)
      points.push_back({static_cast<int>(random() % spread) - (spread - W) / 2,
                        static_cast<int>(random() % spread) - (spread - H) / 2});
    // With pen and brush in one colour, the outline's pixels count as fill.
    const bool fillOnly = n % 3 == 1;
    for (TBitmap* b : {&gdi, &mine}) {
      b->SetSize(W, H);
      b->Canvas().SetPenColor(fillOnly ? 0x0000FF : 0xFFFFFF);
      b->Canvas().SetBrushColor(0x0000FF);
      b->Canvas().Polygon(points);
    }
    const std::vector<std::uint32_t> theirs = FramePixels(gdi);
    // A failed read gives an empty vector and stops here; std::equal below also needs the sizes to
    // match, as it gets no end for ours.
    ASSERT_EQ(theirs.size(), ours.Pixels().size());
    if (!std::equal(theirs.begin(), theirs.end(), ours.Pixels().begin())) {
      ++failures;
      ADD_FAILURE() << "polygon " << n << (fillOnly ? " (fill only)" : "") << ": " << Describe(points) << "\n"
                    << Picture(theirs, ours.Pixels(), W, H);
    }
  }
}

// The window's frames, drawn by the scene on GDI's pixels and on ours.
class GdiFrames : public testing::Test {
protected:
  static constexpr int W = 683, H = 446;

  GdiFrames() : gdi(std::make_unique<TBitmap>())
  {
    FillFaces();
    auto pixels = std::make_unique<TPixelSurface>(1 << 30);
    // Kept before ownership moves into the bitmap, so that Same can read the pixels directly.
    oursPixels = pixels.get();
    ours = std::make_unique<TBitmap>(std::move(pixels));
    for (TBitmap* b : {gdi.get(), ours.get()}) {
      b->SetSize(W, H);
      b->Canvas().SetPenColor(clWhite);
    }
    // Half of W and H: 683 / 2 and 446 / 2.
    CenterX = 341.5f;
    CenterY = 223.0f;
  }
  ~GdiFrames() override { BackBuffer.reset(); }

  // The frame at these angles, as the tick draws it, on both.
  testing::AssertionResult Same(float X, float Y, float Z)
  {
    // The vertices are turned once and then drawn twice, so both bitmaps get the same input.
    RotateVertices(X, Y, Z);
    Draw(gdi);
    Draw(ours);
    ReadFramePixels(*gdi, theirs);
    const std::span<const std::uint32_t> mine = oursPixels->Pixels();
    // ReadFramePixels empties the vector on failure, and the loop below would index past its end.
    if (theirs.size() != mine.size())
      return testing::AssertionFailure() << "GDI's frame was not read";
    // Stops at the first difference and turns the index back into a place: 1400 is x = 1400 % 683
    // = 34, y = 1400 / 683 = 2.
    for (std::size_t i = 0; i < mine.size(); ++i)
      if (theirs[i] != mine[i])
        return testing::AssertionFailure() << "at (" << i % W << ", " << i / W << "): GDI " << std::hex
                                           << theirs[i] << ", ours " << mine[i];
    return testing::AssertionSuccess();
  }

private:
  // DrawCube draws on the shared BackBuffer, so the bitmap is swapped in for the call. The second
  // swap returns it to its owner and puts back what BackBuffer held.
  static void Draw(std::unique_ptr<TBitmap>& On)
  {
    BackBuffer.swap(On);
    DrawCube();
    BackBuffer.swap(On);
  }

  std::unique_ptr<TBitmap> gdi;
  // A member, so thousands of frames reuse one allocation.
  std::vector<std::uint32_t> theirs;
  // Not owning: valid only while the bitmap in ours lives.
  TPixelSurface* oursPixels;
  std::unique_ptr<TBitmap> ours;
};

TEST_F(GdiFrames, TheRestingCubeIsGdis)
{
  EXPECT_TRUE(Same(0, 0, 0));
}

// One angle stays 0, so two side faces pass edge-on again and again.
TEST_F(GdiFrames, EveryTickOfTheSweepsIsGdis)
{
  const std::array<std::array<float, 3>, 2> speeds{{{0.01f, 0.0f, 0.01f}, {0.0f, 0.01f, 0.01f}}};
  for (const auto& [sx, sy, sz] : speeds) {
    float x = 0, y = 0, z = 0;
    for (int tick = 1; tick <= 3000; ++tick) {
      // Each sum is formed in long double and stored back as a float, so rounding carries from
      // tick to tick. After 3000 steps of 0.01 an angle is near 30.
      ASSERT_TRUE(TryStoreSingle(x, static_cast<long double>(x) + sx) &&
                  TryStoreSingle(y, static_cast<long double>(y) + sy) &&
                  TryStoreSingle(z, static_cast<long double>(z) + sz));
      ASSERT_TRUE(Same(x, y, z)) << "tick " << tick << " at speeds " << sx << ", " << sy << ", " << sz;
    }
  }
}

TEST_F(GdiFrames, NearEdgeOnIsGdis)
{
  // EXPECT, unlike the sweep's ASSERT, goes on after a failure, so each bad set of angles is
  // reported.
  for (const auto& [x, y, z] : NearEdgeOnAngles())
    EXPECT_TRUE(Same(x, y, z)) << "angles " << x << ", " << y << ", " << z;
}

} // namespace
