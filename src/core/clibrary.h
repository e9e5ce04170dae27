#pragma once

// What the numbers take from the C library, where the platforms' libraries differ.
// glibc's decimal reading and its sine and cosine round exactly. mingw-w64's misround
// some ties among subnormals, and reduce large angles with the x87's 66-bit pi, so on
// Windows the program's own exact ones stand in (decimal.h, trig.h). The build takes
// clibrary_glibc.cpp or clibrary_mingw.cpp.

#include "core/extended.h"

#include <cstdint>
#include <string>

// 0.Digits x 10^Exponent, correctly rounded; Digits are ASCII digits.
TExtended LibraryDecimal(const std::string& Digits, std::int64_t Exponent, bool Negative);

TExtended LibrarySin(TExtended X);
TExtended LibraryCos(TExtended X);
