// Frame after frame into the one back buffer, with the speeds changing and the
// window resized now and then, each frame equals the same frame drawn on a new
// bitmap: the drawing clears what the frames before it left, and whatever the
// platform keeps between frames changes no pixel. The same source on both platforms.

#include "core/cube.h"
#include "core/floatrules.h"
#include "frame_pixels.h"
#include "scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <utility>

namespace {

std::unique_ptr<TBitmap> NewBitmap(int Width, int Height)
{
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(Width, Height);
  bitmap->Canvas().SetPenColor(clWhite);
  return bitmap;
}

void Centre(int Width, int Height)
{
  StoreSingle(CenterX, TExtended(Width) / TExtended(2));
  StoreSingle(CenterY, TExtended(Height) / TExtended(2));
}

TEST(Frames, EachEqualsTheSameFrameDrawnOnANewBitmap)
{
  FillFaces();
  std::unique_ptr<TBitmap> kept = std::exchange(BackBuffer, NewBitmap(683, 446));
  Centre(683, 446);
  std::mt19937 random(20261222);
  auto uniform = [&](float Lo, float Hi) { return std::uniform_real_distribution<float>(Lo, Hi)(random); };
  auto chance = [&](double P) { return std::bernoulli_distribution(P)(random); };
  const int sizes[] = {0, 1, 2, 57, 200, 201, 399, 401, 683, 800};
  float x = 0, y = 0, z = 0, speedX = 0.01f, speedY = 0.0f, speedZ = 0.01f;
  std::vector<std::uint32_t> drawn, plain;
  for (int tick = 0; tick < 400; ++tick) {
    if (chance(0.05)) {
      const int width = sizes[random() % std::size(sizes)], height = sizes[random() % std::size(sizes)];
      BackBuffer->SetSize(width, height);
      Centre(width, height);
    }
    if (chance(0.05)) {
      speedX = uniform(-0.3f, 0.3f);
      speedY = chance(0.3) ? 0.0f : uniform(-0.3f, 0.3f);
      speedZ = uniform(-0.3f, 0.3f);
    }
    ASSERT_TRUE(TryStoreSingle(x, TExtended(x) + speedX) && TryStoreSingle(y, TExtended(y) + speedY) &&
                TryStoreSingle(z, TExtended(z) + speedZ));
    RotateCube(x, y, z);
    ReadFramePixels(*BackBuffer, drawn);

    std::unique_ptr<TBitmap> held =
        std::exchange(BackBuffer, NewBitmap(BackBuffer->Width(), BackBuffer->Height()));
    RotateCube(x, y, z);
    ReadFramePixels(*BackBuffer, plain);
    BackBuffer = std::move(held);
    ASSERT_EQ(drawn, plain) << "tick " << tick << ", " << BackBuffer->Width() << " x "
                            << BackBuffer->Height();
  }
  BackBuffer = std::move(kept);
}

} // namespace
