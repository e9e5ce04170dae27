#pragma once

// The same bits as another type: std::bit_cast, which the browser's C++ library does
// not have.

#include <cstring>

template <class To, class From>
To BitsAs(const From& Value)
{
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &Value, sizeof to);
  return to;
}
