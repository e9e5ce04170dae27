#pragma once

// A decimal, correctly rounded to the x87 80-bit extended format (64-bit significand,
// subnormals down to 2^-16445), to nearest with ties to even. Exact big-integer
// arithmetic, without the C library, so that every platform gives the same bits.

#include "core/extended.h"

#include <cstdint>
#include <string_view>

// The value of 0.Digits x 10^Exponent, negated where asked. Digits are ASCII, the
// first of them nonzero. Beyond the range it is infinity; below half the smallest
// subnormal, 0.
TExtended DecimalToExtended(std::string_view Digits, std::int64_t Exponent, bool Negative);
