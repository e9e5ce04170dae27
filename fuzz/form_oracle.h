#pragma once

// An independent judge of speed texts for the fuzzer: an automaton written from the
// list of what the form accepts, and an exact reference value from MPFR. It shares
// no code with the program's own reading of numbers.

#include <cstdint>
#include <string>

struct Verdict {
  enum Kind { Value, Invalid, Overflow } kind;
  std::uint32_t bits = 0; // the float's bits, for a Value
};

Verdict Judge(const std::u16string& Text, char16_t Separator);
