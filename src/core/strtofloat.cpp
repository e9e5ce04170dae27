#include "strtofloat.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <string>

char16_t DecimalSeparator = u'.';

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Far beyond any exponent that matters, and far from overflowing int64 when the
// position of the first significant digit is added.
constexpr std::int64_t ExponentCap = 1'000'000'000'000'000LL;

// Decimal exponents E of 0.d1d2... x 10^E outside this range are decided without
// conversion: above, the value exceeds the long double maximum (about 1.19e4932);
// below, it is under half the smallest subnormal (about 3.6e-4951) and rounds to 0.
constexpr std::int64_t MaxExponent = 4933;
constexpr std::int64_t MinExponent = -4950;

[[noreturn]] void Invalid()
{
  throw EConvertError("Not a valid floating point value");
}

locale_t CLocale()
{
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

} // namespace

long double StrToFloat(std::u16string_view Text)
{
  return StrToFloat(Text, DecimalSeparator);
}

long double StrToFloat(std::u16string_view s, char16_t Separator)
{
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n && s[i] == u' ')
    ++i;

  bool negative = false;
  if (i < n && (s[i] == u'+' || s[i] == u'-')) {
    negative = s[i] == u'-';
    ++i;
  }

  const std::size_t intBegin = i;
  while (i < n && IsDigit(s[i]))
    ++i;
  const std::size_t intEnd = i;

  bool separator = false;
  std::size_t fracBegin = i, fracEnd = i;
  if (i < n && s[i] == Separator) {
    separator = true;
    fracBegin = ++i;
    while (i < n && IsDigit(s[i]))
      ++i;
    fracEnd = i;
  }
  if (intEnd == intBegin && !separator)
    Invalid();

  std::int64_t exponent = 0;
  if (i < n && (s[i] == u'E' || s[i] == u'e')) {
    ++i;
    bool expNegative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
      expNegative = s[i] == u'-';
      ++i;
    }
    for (; i < n && IsDigit(s[i]); ++i)
      if (exponent < ExponentCap)
        exponent = exponent * 10 + (s[i] - u'0');
    if (expNegative)
      exponent = -exponent;
  }

  while (i < n && s[i] == u' ')
    ++i;
  if (i != n)
    Invalid();

  // The digits on both sides of the separator as one run, the point after intCount.
  const std::size_t intCount = intEnd - intBegin;
  const std::size_t total = intCount + (fracEnd - fracBegin);
  auto digit = [&](std::size_t k) { return k < intCount ? s[intBegin + k] : s[fracBegin + k - intCount]; };

  std::size_t first = 0;
  while (first < total && digit(first) == u'0')
    ++first;
  if (first == total)
    return negative ? -0.0L : 0.0L;
  std::size_t last = total;
  while (digit(last - 1) == u'0')
    --last;

  // The value is 0.d[first]..d[last-1] x 10^scaled.
  const std::int64_t scaled =
      exponent + static_cast<std::int64_t>(intCount) - static_cast<std::int64_t>(first);
  if (scaled > MaxExponent)
    Invalid();
  if (scaled < MinExponent)
    return negative ? -0.0L : 0.0L;

  // A canonical ASCII form that the C library reads without its locale, and with
  // nothing in it that its own extensions (inf, nan, hexadecimal) could take.
  std::string canonical;
  canonical.reserve(last - first + 16);
  canonical += negative ? "-0." : "0.";
  for (std::size_t k = first; k < last; ++k)
    canonical += static_cast<char>(digit(k));
  canonical += 'e';
  canonical += std::to_string(scaled);

  errno = 0;
  char* end = nullptr;
  const long double value = strtold_l(canonical.c_str(), &end, CLocale());
  if (std::isinf(value))
    Invalid();
  return value;
}
