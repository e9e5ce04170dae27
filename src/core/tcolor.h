/*
 * Names some colours and splits a colour into channels; with blue in the third byte, 0xFF0000 is
 * blue, not red.
 */
#pragma once

#include <cstdint>

// A colour laid out as 0x00BBGGRR: red in the low byte.
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clGreen = 0x008000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clPurple = 0x800080;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clWhite = 0xFFFFFF;

constexpr int ColorRed(TColor c)
{
  return static_cast<int>(c & 0xFF);
}
constexpr int ColorGreen(TColor c)
{
  return static_cast<int>((c >> 8) & 0xFF);
}
// The mask drops the unused top byte, keeping the result within 0 to 255.
constexpr int ColorBlue(TColor c)
{
  return static_cast<int>((c >> 16) & 0xFF);
}
