// The exactly reduced sine and cosine against glibc's, which reduce exactly too:
// random angles up to 2^63, floats among them as the program's angles are. The two
// may differ in the long double's last place (glibc keeps more bits of the rest),
// never in the float that the cube's rotation takes. Linux only: the reference is
// glibc's.

#include "core/trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

TEST(ReducedTrigonometry, AgreesWithGlibcOverTheWholeRange)
{
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> exponent(-2.0, 63.0), mantissa(1.0, 2.0);
  int differ = 0;
  for (int i = 0; i < 20000; ++i) {
    long double x =
        std::ldexp(static_cast<long double>(mantissa(random)), static_cast<int>(exponent(random)));
    if (i % 2)
      x = static_cast<float>(x);
    if (i % 3 == 0)
      x = -x;
    for (const auto& [mine, theirs] : {std::pair{ReducedSin(x), std::sin(x)}, {ReducedCos(x), std::cos(x)}}) {
      ASSERT_LE(std::fabs(mine - theirs), std::fabs(std::nextafter(theirs, 2 * theirs) - theirs))
          << static_cast<double>(x);
      ASSERT_EQ(static_cast<float>(mine), static_cast<float>(theirs)) << static_cast<double>(x);
      differ += mine != theirs;
    }
  }
  // Mostly the same long double too.
  EXPECT_LE(differ, 40000 / 4);
}

} // namespace
