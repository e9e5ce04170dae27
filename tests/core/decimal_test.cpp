// The decimal conversion against glibc's strtold, which rounds correctly to the same
// 80-bit format: the same bits for random decimals over the whole range, short and
// long, and at the edges. Linux only: the reference is glibc's.

#include "core/decimal.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <random>
#include <string>

namespace {

// Digits stand after the decimal point, so "1" with Exponent 1 is 0.1e1, which is 1.
long double Reference(const std::string& Digits, std::int64_t Exponent, bool Negative)
{
  // The C locale keeps '.' as the decimal point whatever the process locale is. It is made once
  // and kept for the life of the process.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  std::string text(Negative ? "-0." : "0.");
  text.append(Digits).append("e").append(std::to_string(Exponent));
  return strtold_l(text.c_str(), nullptr, c);
}

// The 80 bits that matter, as text to show where they differ.
std::string Bits(long double V)
{
  unsigned char b[10];
  // Only ten bytes of a long double carry its value here; the rest is padding, whose contents may
  // differ between equal numbers.
  std::memcpy(b, &V, 10);
  char out[32];
  // The bytes are stored lowest first, so they are printed backwards: sign and exponent, then the
  // significand. 1.0 gives 3fff:8000000000000000.
  std::snprintf(out, sizeof out, "%02x%02x:%02x%02x%02x%02x%02x%02x%02x%02x", b[9], b[8], b[7], b[6], b[5],
                b[4], b[3], b[2], b[1], b[0]);
  return out;
}

void ExpectSameAsReference(const std::string& Digits, std::int64_t Exponent, bool Negative = false)
{
  // Comparing bits also tells -0 from 0, which == would not.
  EXPECT_EQ(Bits(DecimalToExtended(Digits, Exponent, Negative)), Bits(Reference(Digits, Exponent, Negative)))
      << (Negative ? "-0." : "0.") << Digits.substr(0, 60) << (Digits.size() > 60 ? "..." : "") << "e"
      << Exponent;
}

TEST(Decimal, RandomDecimalsOverTheWholeRangeGiveTheReferenceBits)
{
  std::mt19937_64 random(20261222);
  std::uniform_int_distribution<int> digit(0, 9), length(1, 40), exponent(-4960, 4940);
  for (int i = 0; i < 8000; ++i) {
    // The remainder keeps the first digit between 1 and 9, so no number starts with a zero.
    std::string digits(1, static_cast<char>('1' + digit(random) % 9));
    for (int k = length(random); k > 1; --k)
      digits += static_cast<char>('0' + digit(random));
    ExpectSameAsReference(digits, exponent(random), i % 2 == 1);
  }
}

TEST(Decimal, LongDecimalsNearTheEdgesGiveTheReferenceBits)
{
  std::mt19937_64 random(7);
  std::uniform_int_distribution<int> digit(0, 9);
  for (const std::int64_t exponent : {-4950, -4932, -4931, -308, -1, 0, 1, 19, 20, 308, 4931, 4932, 4933}) {
    for (const std::size_t length : {64u, 700u, 5000u}) {
      std::string digits(1, '9');
      while (digits.size() < length)
        digits += static_cast<char>('0' + digit(random));
      ExpectSameAsReference(digits, exponent);
      ExpectSameAsReference(std::string(length, '9'), exponent);
      // The 1 in the last place puts the number a hair above a power of ten, with up to 4998 zeros
      // to read before it.
      std::string oneZerosOne(length, '0');
      oneZerosOne.front() = oneZerosOne.back() = '1';
      ExpectSameAsReference(oneZerosOne, exponent);
    }
  }
}

TEST(Decimal, EdgesOfTheFormat)
{
  struct Row {
    const char* name;
    const char* digits;
    std::int64_t exponent;
  };
  // From 2^64 up, the 64-bit significand steps by 2. 2^64 + 1 is a tie and goes down to the even
  // 2^64; 2^64 + 3 is a tie between + 2 and + 4 and goes up to + 4.
  const Row rows[] = {
      {"One", "1", 1},
      {"LargestFinite", "118973149535723176502", 4933},
      {"JustPastTheLargest", "11897314953572317651", 4933},
      {"FarPastTheLargest", "2", 4933},
      {"SmallestNormal", "336210314311209350626", -4931},
      {"SmallestSubnormal", "364519953188247460253", -4950},
      {"HalfTheSmallestSubnormal", "182259976594123730126", -4950},
      {"BelowHalfTheSmallest", "18", -4950},
      {"TwoToThe64", "18446744073709551616", 20},
      {"TwoToThe64PlusOne", "18446744073709551617", 20},
      {"TwoToThe64PlusTwo", "18446744073709551618", 20},
      {"TwoToThe64PlusThree", "18446744073709551619", 20},
      {"ATenth", "1", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ExpectSameAsReference(r.digits, r.exponent);
  }
  // These values are written out, so they hold without the reference.
  EXPECT_EQ(DecimalToExtended("118973149535723176502", 4933, false), LDBL_MAX);
  EXPECT_EQ(DecimalToExtended("2", 4933, true), -HUGE_VALL);
  EXPECT_EQ(DecimalToExtended("5", 0, false), 0.5L);
}

} // namespace
