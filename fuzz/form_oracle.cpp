#include "form_oracle.h"

#include <mpfr.h>

#include <algorithm>
#include <bit>

namespace {

// The form as a finite automaton: one transition table, one step a character, no
// recursion, so that texts of any length are judged in constant stack.
enum State { Lead, Signed, Whole, Point, Fraction, Letter, ExpSigned, ExpDigits, Trail, Reject, States };
enum Class { Space, Sign, Digit, Sep, ExpLetter, Other, Classes };

constexpr State Next[States][Classes] = {
    //          Space   Sign       Digit      Sep     ExpLetter Other
    /* Lead */ {Lead, Signed, Whole, Point, Reject, Reject},
    /* Signed */ {Reject, Reject, Whole, Point, Reject, Reject},
    /* Whole */ {Trail, Reject, Whole, Point, Letter, Reject},
    /* Point */ {Trail, Reject, Fraction, Reject, Letter, Reject},
    /* Fraction */ {Trail, Reject, Fraction, Reject, Letter, Reject},
    /* Letter */ {Trail, ExpSigned, ExpDigits, Reject, Reject, Reject},
    /* ExpSigned */ {Trail, Reject, ExpDigits, Reject, Reject, Reject},
    /* ExpDigits */ {Trail, Reject, ExpDigits, Reject, Reject, Reject},
    /* Trail */ {Trail, Reject, Reject, Reject, Reject, Reject},
    /* Reject */ {Reject, Reject, Reject, Reject, Reject, Reject},
};

// Where a text may end: after a number, with or without exponent and spaces.
constexpr bool Accepting[States] = {false, false, true, true, true, true, true, true, true, false};

Class ClassOf(char16_t c, char16_t Separator)
{
  if (c == Separator)
    return Sep;
  if (c == u' ')
    return Space;
  if (c == u'+' || c == u'-')
    return Sign;
  if (c >= u'0' && c <= u'9')
    return Digit;
  if (c == u'e' || c == u'E')
    return ExpLetter;
  return Other;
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
  // Runs the automaton and collects the pieces on the way.
  std::string sign, whole, fraction, expSign, expDigits;
  State s = Lead;
  for (char16_t c : Text) {
    s = Next[s][ClassOf(c, Separator)];
    const char a = static_cast<char>(c);
    switch (s) {
    case Signed:
      sign = a;
      break;
    case Whole:
      whole += a;
      break;
    case Fraction:
      fraction += a;
      break;
    case ExpSigned:
      expSign = a;
      break;
    case ExpDigits:
      expDigits += a;
      break;
    case Reject:
      return {Verdict::Invalid};
    default:
      break;
    }
  }
  if (!Accepting[s])
    return {Verdict::Invalid};

  // MPFR reads exponents only up to its own range: beyond nine digits the value is
  // out of any range for the lengths fuzzed, so nine nines decide the same way.
  expDigits.erase(0, std::min(expDigits.find_first_not_of('0'), expDigits.size()));
  if (expDigits.size() > 9)
    expDigits = "999999999";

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
