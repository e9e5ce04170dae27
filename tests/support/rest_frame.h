#pragma once

// The cube at rest (every angle 0), as every platform's frame shows it: face 0 alone,
// a green square outlined in white around the client area's centre on black, its
// outline on the columns and rows 100 pixels from the centre (a half rounded to the
// even neighbour). The pixels that tell it, for a client area of any size.

#include <cmath>
#include <vector>

enum class Shade { Black, White, Green };

struct RestSpot {
  const char* name;
  int x, y;
  Shade shade;
};

inline std::vector<RestSpot> RestFrame(int Width, int Height)
{
  const auto edge = [](int Size, int Offset) {
    return static_cast<int>(std::nearbyint(static_cast<double>(Size) / 2 + Offset));
  };
  const int l = edge(Width, -100), r = edge(Width, 100), t = edge(Height, -100), b = edge(Height, 100);
  const int cx = Width / 2, cy = Height / 2;
  using enum Shade;
  return {
      {"Centre", cx, cy, Green},
      {"LeftOutline", l, cy, White},
      {"RightOutline", r, cy, White},
      {"TopOutline", cx, t, White},
      {"BottomOutline", cx, b, White},
      {"TopLeftCorner", l, t, White},
      {"TopRightCorner", r, t, White},
      {"BottomLeftCorner", l, b, White},
      {"BottomRightCorner", r, b, White},
      {"InsideLeftOutline", l + 1, cy, Green},
      {"InsideRightOutline", r - 1, cy, Green},
      {"InsideTopOutline", cx, t + 1, Green},
      {"InsideBottomOutline", cx, b - 1, Green},
      {"InsideTopLeftCorner", l + 1, t + 1, Green},
      {"InsideBottomRightCorner", r - 1, b - 1, Green},
      {"OutsideLeft", l - 1, cy, Black},
      {"OutsideRight", r + 1, cy, Black},
      {"OutsideTop", cx, t - 1, Black},
      {"OutsideBottom", cx, b + 1, Black},
      {"FirstPixel", 0, 0, Black},
      {"LastPixel", Width - 1, Height - 1, Black},
      {"NearTheTopLeft", 10, 10, Black},
      {"NearTheBottomLeft", 10, Height - 10, Black},
  };
}
