#pragma once

// Text to number, as the speed fields are read. The accepted form, left to right:
//   spaces, at most one sign, digits, optionally the decimal separator and digits
//   (at least one digit or the separator in all), optionally E or e with an
//   optional sign and digits (possibly none), spaces, end.
// Only the space counts as a space and only ASCII digits as digits. The value is
// the decimal correctly rounded to the extended format
// (core/extended.h); one beyond its range is invalid,
// one below it is 0. Invalid text raises EConvertError.

#include "core/extended.h"

#include <stdexcept>
#include <string_view>

class EConvertError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The first character of the decimal symbol of the user's locale; the window layer
// keeps it current. A point until then.
extern char16_t DecimalSeparator;

TExtended StrToFloat(std::u16string_view Text);
TExtended StrToFloat(std::u16string_view Text, char16_t Separator);
