#include "core/bitsas.h"
#include "core/floatrules.h"
#include "core/strtofloat.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// The outcome of reading a field into a speed: the float's bits, or why not.
struct Outcome {
  enum Kind { Value, Invalid, Overflow } kind;
  std::uint32_t bits = 0;
  bool operator==(const Outcome&) const = default;
};

Outcome Bits(std::uint32_t b)
{
  return {Outcome::Value, b};
}
Outcome F(float f)
{
  return Bits(BitsAs<std::uint32_t>(f));
}
const Outcome Invalid{Outcome::Invalid};
const Outcome Overflow{Outcome::Overflow};

std::ostream& operator<<(std::ostream& os, const Outcome& o)
{
  if (o.kind == Outcome::Invalid)
    return os << "invalid";
  if (o.kind == Outcome::Overflow)
    return os << "overflow";
  char buf[64];
  std::snprintf(buf, sizeof buf, "0x%08x (%.9g)", o.bits, static_cast<double>(BitsAs<float>(o.bits)));
  return os << buf;
}

Outcome Read(const std::u16string& text, char16_t separator)
{
  float speed = 12345.0f;
  try {
    StoreSingle(speed, StrToFloat(text, separator));
  } catch (const EConvertError&) {
    return Invalid;
  } catch (const EOverflow&) {
    EXPECT_EQ(speed, 12345.0f) << "an overflowing store changed the speed";
    return Overflow;
  }
  return F(speed);
}

// In the texts, '#' stands for the locale's separator and '~' for the other one.
std::u16string Localise(const char16_t* pattern, char16_t separator)
{
  std::u16string s(pattern);
  for (char16_t& c : s) {
    if (c == u'#')
      c = separator;
    else if (c == u'~')
      c = separator == u'.' ? u',' : u'.';
  }
  return s;
}

struct TextCase {
  const char* name;
  const char16_t* text;
  Outcome expected;
};

const TextCase TextCases[] = {
    // The form, item by item.
    {"PlainInteger", u"1", F(1)},
    {"SpacesAround", u"   25   ", F(25)},
    {"LeadingTab", u"\t1", Invalid},
    {"TrailingTab", u"1\t", Invalid},
    {"LineBreak", u"1\n", Invalid},
    {"NoBreakSpace", u"\u00a01", Invalid},
    {"Empty", u"", Invalid},
    {"OnlySpaces", u"    ", Invalid},
    {"LoneMinus", u"-", Invalid},
    {"LonePlus", u" + ", Invalid},
    {"TwoSigns", u"+-1", Invalid},
    {"SpaceAfterSign", u"- 1", Invalid},
    {"SignAfterSpaces", u"  -1", F(-1)},
    {"Negative", u"-2#5", F(-2.5f)},
    {"ExplicitPlus", u"+0#25", F(0.25f)},
    {"NegativeZero", u"-0", Bits(0x80000000)},
    {"LoneSeparator", u"#", F(0)},
    {"SignAndSeparator", u"-#", Bits(0x80000000)},
    {"SeparatorThenDigit", u"#5", F(0.5f)},
    {"DigitThenSeparator", u"5#", F(5)},
    {"OtherSeparator", u"0~01", Invalid},
    {"SecondSeparator", u"1#2#3", Invalid},
    {"ThousandsSeparator", u"1~000", Invalid},
    {"ThousandsWithBoth", u"1~000#5", Invalid},
    {"SpaceInside", u"1 000", Invalid},
    {"DefaultSpeed", u"0#01", F(0.01f)},
    {"Exponent", u"1E5", F(100000)},
    {"LowerExponent", u"2#5e-3", F(0.0025f)},
    {"ExponentPlus", u"1e+2", F(100)},
    {"ExponentWithoutDigits", u"1E", F(1)},
    {"ExponentSignWithoutDigits", u"7e-", F(7)},
    {"ExponentAlone", u"E5", Invalid},
    {"SignThenExponent", u"-e5", Invalid},
    {"SeparatorThenExponent", u"#E5", F(0)},
    {"ExponentWithSeparator", u"1E2#5", Invalid},
    {"DoubleExponent", u"1E2E3", Invalid},
    {"ExponentTwoSigns", u"1E+-3", Invalid},
    {"TrailingLetter", u"12a", Invalid},
    {"TrailingDLetter", u"1#5d", Invalid},
    {"ArabicIndicDigit", u"\u0661", Invalid},
    {"FullwidthDigit", u"\uff11", Invalid},
    {"Inf", u"inf", Invalid},
    {"Infinity", u"-Infinity", Invalid},
    {"NaN", u"nan", Invalid},
    {"Hexadecimal", u"0x10", Invalid},
    {"HexadecimalFloat", u"0x1p3", Invalid},
    {"LeadingZeros", u"0000000000000000000000000000042", F(42)},

    // The float range.
    {"LargestFloat", u"3#40282346638528859811704183484516925440e38", Bits(0x7f7fffff)},
    {"ClearlyBelowTheOverflowTie", u"3#4028235677973365e38", Bits(0x7f7fffff)},
    {"TheOverflowTie", u"340282356779733661637539395458142568448", Overflow},
    {"BeyondTheLargestFloat", u"3#5e38", Overflow},
    {"OneE39", u"1E39", Overflow},
    {"MinusOneE39", u"-1E39", Overflow},
    {"SmallestNormal", u"1#17549435082228750797e-38", Bits(0x00800000)},
    {"SmallestSubnormal", u"1#40129846432481707092e-45", Bits(0x00000001)},
    {"HalfTheSmallestSubnormal", u"7#00649232162408535461864791644958065640e-46", F(0)},
    {"ClearlyAboveHalfTheSmallest", u"7#00649232162408536e-46", Bits(0x00000001)},
    {"FarBelowTheFloatRange", u"-1e-300", Bits(0x80000000)},

    // Within half a long double unit of a float halfway point: rounded to long double
    // first, the text becomes the tie itself and goes to the even neighbour.
    // 1 + 2^-24 + 2^-64 in full: a long double tie that goes down to the float tie and
    // so to 1; a digit far past the twentieth tips it up.
    {"TheExactExtendedTie", u"1#0000000596046447754448351086242752217003726400434970855712890625",
     Bits(0x3f800000)},
    {"JustAboveTheExtendedTie",
     u"1#00000005960464477544483510862427522170037264004349708557128906250000000001", Bits(0x3f800001)},
    {"DoubleRoundingToEven", u"1#000000059604644775391625", F(1)},
    {"AboveTheDoubleRoundingReach", u"1#000000059604644775490625", Bits(0x3f800001)},
    {"DoubleRoundingAtTheOverflowTie", u"340282356779733661637539395458142568447", Overflow},
    {"DoubleRoundingAtTheSubnormalTie", u"7#00649232162408535461864791644958065641e-46", F(0)},

    // The long double range.
    {"LargestLongDouble", u"1#18973149535723176502e4932", Overflow},
    {"BeyondTheLongDouble", u"1#2e4932", Invalid},
    {"FarBeyondTheLongDouble", u"1e5000", Invalid},
    {"LongDoubleSubnormal", u"3#6e-4951", F(0)},
    {"BelowTheLongDouble", u"1e-5000", F(0)},

    // Exponents no integer type holds.
    {"HugeExponent", u"1E99999999999999999999", Invalid},
    {"HugeExponentOfZero", u"0E99999999999999999999", F(0)},
    {"HugeNegativeExponent", u"1E-99999999999999999999", F(0)},
    {"HugeExponentOfLongZero", u"0000#0000E99999999999999999999", F(0)},
};

struct SeparatorCase {
  TextCase text;
  char16_t separator;
};

void PrintTo(const SeparatorCase& c, std::ostream* os)
{
  *os << c.text.name;
}

class TextToSpeed : public testing::TestWithParam<SeparatorCase> {};

TEST_P(TextToSpeed, IsJudgedAsTheFormSays)
{
  const SeparatorCase& c = GetParam();
  EXPECT_EQ(Read(Localise(c.text.text, c.separator), c.separator), c.text.expected);
}

// The point, the comma, and the Arabic decimal separator that some locales give
// (ps_AF's, in the C library's tables).
constexpr char16_t ArabicDecimal = u'\u066b';

std::vector<SeparatorCase> AllSeparators()
{
  std::vector<SeparatorCase> all;
  for (char16_t sep : {u'.', u',', ArabicDecimal})
    for (const TextCase& t : TextCases)
      all.push_back({t, sep});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Table, TextToSpeed, testing::ValuesIn(AllSeparators()), [](const auto& row) {
  const char16_t sep = row.param.separator;
  return std::string(row.param.text.name) + (sep == u'.' ? "_Point" : sep == u',' ? "_Comma" : "_Arabic");
});

// Digits, then a run of one character, then more digits.
std::u16string Padded(std::u16string_view head, std::size_t count, char16_t fill, std::u16string_view tail)
{
  std::u16string s(head);
  s.append(count, fill);
  s.append(tail);
  return s;
}

TEST(TextToSpeed, ThousandsOfDigitsAllCount)
{
  // 1 + 2^-24, a float tie, followed by 3000 zeros and a 1: above the tie by far less
  // than half a long double unit, so the tie goes to the even 1.
  EXPECT_EQ(Read(Padded(u"1.000000059604644775390625", 3000, u'0', u"1"), u'.'), F(1));
  // The exact long double tie 1 + 2^-24 + 2^-64, then a million zeros and a 1.
  EXPECT_EQ(
      Read(Padded(u"1.0000000596046447754448351086242752217003726400434970855712890625", 1000000, u'0', u"1"),
           u'.'),
      Bits(0x3f800001));
  // The same digits a long double unit above the tie.
  EXPECT_EQ(Read(Padded(u"1.0000000596046447755", 3000, u'0', u"1"), u'.'), Bits(0x3f800001));
  // 10000 zeros after the separator, then the digits, brought back by the exponent.
  EXPECT_EQ(Read(Padded(u"0.", 10000, u'0', u"15E10001"), u'.'), F(1.5f));
  // 10000 leading zeros and 5000 trailing ones.
  EXPECT_EQ(Read(Padded(Padded(u"", 10000, u'0', u"2,5"), 5000, u'0', u""), u','), F(2.5f));
  // Four thousand nines: beyond the float, well inside the long double.
  EXPECT_EQ(Read(Padded(u"", 4000, u'9', u""), u'.'), Overflow);
  // Six thousand nines are beyond the long double itself.
  EXPECT_EQ(Read(Padded(u"", 6000, u'9', u""), u'.'), Invalid);
}

TEST(TextToSpeed, UsesTheCurrentDecimalSeparator)
{
  const char16_t saved = DecimalSeparator;
  DecimalSeparator = u',';
  EXPECT_EQ(StrToFloat(u"0,5"), TExtended(0.5));
  EXPECT_THROW(StrToFloat(u"0.5"), EConvertError);
  DecimalSeparator = u'.';
  EXPECT_EQ(StrToFloat(u"0.5"), TExtended(0.5));
  EXPECT_THROW(StrToFloat(u"0,5"), EConvertError);
  DecimalSeparator = saved;
}

TEST(TextToSpeed, GivesTheCorrectlyRoundedLongDouble)
{
  EXPECT_EQ(StrToFloat(u"0.1", u'.'), TExtended(1) / TExtended(10));
  EXPECT_EQ(StrToFloat(u"1e4932", u'.'), ExtendedFromBits(0x7FFE, 0xD72CB2A95C7EF6CD));
  EXPECT_EQ(StrToFloat(u"3.6e-4951", u'.'), ExtendedFromBits(0, 1)); // the smallest subnormal
  EXPECT_EQ(StrToFloat(u"1.18973149535723176502e4932", u'.'), ExtendedFromBits(0x7FFE, ~0ULL)); // the largest
}

// The decimal digits of Factor x 5^Power, by schoolbook multiplication.
std::u16string DigitsOfFivePower(unsigned Factor, int Power)
{
  std::vector<std::uint32_t> limbs{Factor}; // base 10^9, least significant first
  for (int i = 0; i < Power; ++i) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs) {
      const std::uint64_t v = std::uint64_t{limb} * 5 + carry;
      limb = static_cast<std::uint32_t>(v % 1000000000);
      carry = v / 1000000000;
    }
    if (carry)
      limbs.push_back(static_cast<std::uint32_t>(carry));
  }
  std::string text = std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    const std::string part = std::to_string(limbs[i]);
    text += std::string(9 - part.size(), '0') + part;
  }
  return std::u16string(text.begin(), text.end());
}

// Odd multiples of 2^-16446, the points halfway between subnormal long doubles: their
// exact decimal forms have the most significant digits of any such point, about
// 11,500, and every one of them decides the rounding.
TEST(TextToSpeed, SubnormalHalfwayPointsNeedAllTheirDigits)
{
  const std::u16string half = DigitsOfFivePower(1, 16446), threeHalves = DigitsOfFivePower(3, 16446);
  auto text = [](const std::u16string& digits, std::u16string_view tail) {
    return Padded(u"0.", 16446 - digits.size(), u'0', digits) + std::u16string(tail);
  };
  const TExtended smallest = ExtendedFromBits(0, 1);
  EXPECT_EQ(StrToFloat(text(half, u""), u'.'), TExtended(0)) << "the tie goes to the even 0";
  EXPECT_EQ(StrToFloat(text(half, u"0001"), u'.'), smallest);
  EXPECT_EQ(StrToFloat(text(threeHalves, u""), u'.'), TExtended(2) * smallest)
      << "the tie goes to the even 2";
  std::u16string justBelow = threeHalves;
  justBelow.back() = u'4'; // from 5, as every power of 5 ends
  EXPECT_EQ(StrToFloat(text(justBelow, u""), u'.'), smallest);
}

} // namespace
