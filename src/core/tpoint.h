#pragma once

// A pixel position.

#include <cstdint>

struct TPoint {
  std::int32_t X;
  std::int32_t Y;
};
