#include "strtofloat.h"

#include "clibrary.h"

#include <algorithm>
#include <cstdint>
#include <string>

char16_t DecimalSeparator = u'.';

namespace {

bool IsDigit(char16_t c)
{
  return c >= u'0' && c <= u'9';
}

// Far beyond any exponent that matters, and far from overflowing int64 when the
// position of the first significant digit is added.
constexpr std::int64_t ExponentCap = 1'000'000'000'000'000LL;

// Decimal exponents E of 0.d1d2... x 10^E outside this range are decided without
// conversion: above, the value exceeds the long double maximum (about 1.19e4932);
// below, it is under half the smallest subnormal (about 3.6e-4951) and rounds to 0.
constexpr std::int64_t MaxExponent = 4933;
constexpr std::int64_t MinExponent = -4950;

// The exact decimal form of a point halfway between two long doubles has at most
// about 11,520 significant digits (the smallest subnormal's half is 5^16446 /
// 10^16446). Past that many, digits only tell whether the value lies above such a
// point, so they are kept as one nonzero digit: the rounding is the same, and no
// conversion spends time on a text of a million digits.
constexpr std::size_t MaxSignificantDigits = 12000;

[[noreturn]] void Invalid()
{
  throw EConvertError("Not a valid floating point value");
}

} // namespace

TExtended StrToFloat(std::u16string_view Text)
{
  return StrToFloat(Text, DecimalSeparator);
}

namespace {

// Where the parts of a valid text lie: the digits before and after the separator,
// and the exponent, capped far beyond any that matters.
struct TNumberForm {
  bool negative = false;
  std::size_t intBegin = 0, intEnd = 0, fracBegin = 0, fracEnd = 0;
  std::int64_t exponent = 0;
};

std::size_t SkipSpaces(std::u16string_view s, std::size_t i)
{
  while (i < s.size() && s[i] == u' ')
    ++i;
  return i;
}

std::size_t SkipDigits(std::u16string_view s, std::size_t i)
{
  while (i < s.size() && IsDigit(s[i]))
    ++i;
  return i;
}

// A sign at i, if there is one: whether it is a minus, and where the text goes on.
bool ReadSign(std::u16string_view s, std::size_t& i)
{
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
    return s[i++] == u'-';
  return false;
}

std::int64_t ReadExponent(std::u16string_view s, std::size_t& i)
{
  std::int64_t exponent = 0;
  if (i >= s.size() || (s[i] != u'E' && s[i] != u'e'))
    return exponent;
  ++i;
  const bool negative = ReadSign(s, i);
  for (; i < s.size() && IsDigit(s[i]); ++i)
    if (exponent < ExponentCap)
      exponent = exponent * 10 + (s[i] - u'0');
  return negative ? -exponent : exponent;
}

// Reads the form of the header's comment, or raises EConvertError.
TNumberForm ReadForm(std::u16string_view s, char16_t Separator)
{
  TNumberForm f;
  std::size_t i = SkipSpaces(s, 0);
  f.negative = ReadSign(s, i);
  f.intBegin = i;
  f.intEnd = i = SkipDigits(s, i);
  f.fracBegin = f.fracEnd = i;
  const bool separator = i < s.size() && s[i] == Separator;
  if (separator) {
    f.fracBegin = ++i;
    f.fracEnd = i = SkipDigits(s, i);
  }
  if (f.intEnd == f.intBegin && !separator)
    Invalid();
  f.exponent = ReadExponent(s, i);
  if (SkipSpaces(s, i) != s.size())
    Invalid();
  return f;
}

// The value of a valid form, correctly rounded to the extended format.
TExtended ValueOf(std::u16string_view s, const TNumberForm& f)
{
  // The digits on both sides of the separator as one run, the point after intCount.
  const std::size_t intCount = f.intEnd - f.intBegin;
  const std::size_t total = intCount + (f.fracEnd - f.fracBegin);
  auto digit = [&](std::size_t k) {
    return k < intCount ? s[f.intBegin + k] : s[f.fracBegin + k - intCount];
  };

  std::size_t first = 0;
  while (first < total && digit(first) == u'0')
    ++first;
  if (first == total)
    return TExtended(f.negative ? -0.0 : 0.0);
  std::size_t last = total;
  while (digit(last - 1) == u'0')
    --last;

  // The value is 0.d[first]..d[last-1] x 10^scaled.
  const std::int64_t scaled =
      f.exponent + static_cast<std::int64_t>(intCount) - static_cast<std::int64_t>(first);
  if (scaled > MaxExponent)
    Invalid();
  if (scaled < MinExponent)
    return TExtended(f.negative ? -0.0 : 0.0);

  std::string digits;
  const std::size_t kept = std::min(last - first, MaxSignificantDigits);
  digits.reserve(kept + 1);
  for (std::size_t k = first; k < first + kept; ++k)
    digits += static_cast<char>(digit(k));
  if (kept < last - first)
    digits += '1'; // the last digit dropped is nonzero, as digit(last - 1) is

  const TExtended value = LibraryDecimal(digits, scaled, f.negative);
  if (IsInf(value))
    Invalid();
  return value;
}

} // namespace

TExtended StrToFloat(std::u16string_view Text, char16_t Separator)
{
  return ValueOf(Text, ReadForm(Text, Separator));
}
