#include "form_oracle.h"

#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <regex>

namespace {

std::string Narrow(const std::u16string& text)
{
  std::string s;
  s.reserve(text.size());
  for (char16_t c : text)
    s += c < 0x80 && c != 0 ? static_cast<char>(c) : '\x01';
  return s;
}

// Spaces, a sign, digits, the separator and digits (one of the two at least), an
// exponent letter with a sign and digits (all optional), spaces.
const std::regex& Form(char separator)
{
  static const std::regex point(R"(^ *([+-]?)([0-9]*)(?:(\.)([0-9]*))?(?:[eE]([+-]?)([0-9]*))? *$)");
  static const std::regex comma(R"(^ *([+-]?)([0-9]*)(?:(,)([0-9]*))?(?:[eE]([+-]?)([0-9]*))? *$)");
  return separator == ',' ? comma : point;
}

// Rounds X, already at 64 bits within the 80-bit exponent range, to a float the same way.
Verdict ToFloat(mpfr_t x)
{
  mpfr_set_emin(-148);
  mpfr_set_emax(128);
  mpfr_t f;
  mpfr_init2(f, 24);
  int t = mpfr_set(f, x, MPFR_RNDN);
  t = mpfr_check_range(f, t, MPFR_RNDN);
  mpfr_subnormalize(f, t, MPFR_RNDN);
  Verdict v{Verdict::Value};
  if (mpfr_inf_p(f))
    v = {Verdict::Overflow};
  else
    v.bits = std::bit_cast<std::uint32_t>(mpfr_get_flt(f, MPFR_RNDN));
  mpfr_clear(f);
  return v;
}

} // namespace

Verdict Judge(const std::u16string& Text, char16_t Separator)
{
  const std::string text = Narrow(Text);
  std::smatch m;
  if (!std::regex_match(text, m, Form(static_cast<char>(Separator))))
    return {Verdict::Invalid};
  const std::string sign = m[1], whole = m[2], fraction = m[4], expSign = m[5];
  std::string expDigits = m[6];
  // MPFR reads exponents only up to its own range: beyond nine digits the value is
  // out of any range for the lengths fuzzed, so nine nines decide the same way.
  expDigits.erase(0, std::min(expDigits.find_first_not_of('0'), expDigits.size()));
  if (expDigits.size() > 9)
    expDigits = "999999999";
  if (whole.empty() && !m[3].matched)
    return {Verdict::Invalid};

  std::string decimal = sign == "-" ? "-" : "";
  decimal += (whole.empty() ? "0" : whole) + "." + (fraction.empty() ? "0" : fraction);
  if (!expDigits.empty())
    decimal += "e" + expSign + expDigits;

  // The decimal rounded to the 64 significant bits of the 80-bit format, within its
  // exponent range, subnormals included.
  const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  mpfr_set_emin(-16444);
  mpfr_set_emax(16384);
  mpfr_t x;
  mpfr_init2(x, 64);
  char* end = nullptr;
  int t = mpfr_strtofr(x, decimal.c_str(), &end, 10, MPFR_RNDN);
  t = mpfr_check_range(x, t, MPFR_RNDN);
  mpfr_subnormalize(x, t, MPFR_RNDN);
  Verdict v = mpfr_inf_p(x) ? Verdict{Verdict::Invalid} : ToFloat(x);
  mpfr_clear(x);
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  return v;
}
