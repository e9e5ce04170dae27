#pragma once

// A rectangle of pixels: Left and Top are in it, Right and Bottom the first ones past it.
struct TRect {
  int Left;
  int Top;
  int Right;
  int Bottom;

  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool operator==(const TRect&) const = default;
};
