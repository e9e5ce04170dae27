#pragma once

// A code point written as UTF-16: one unit, or a surrogate pair beyond U+FFFF.

#include <string>

inline void AppendUtf16(std::u16string& Out, char32_t C)
{
  if (C >= 0x10000) {
    Out += static_cast<char16_t>(0xD800 + ((C - 0x10000) >> 10));
    Out += static_cast<char16_t>(0xDC00 + ((C - 0x10000) & 0x3FF));
  } else {
    Out += static_cast<char16_t>(C);
  }
}
