#pragma once

// The program's floating-point rules: values live in float, intermediates in the
// x87's extended format (core/extended.h), each store rounds once to nearest-even. A store that does not fit
// raises.

#include "core/extended.h"

#include <cstdint>
#include <stdexcept>

class EMathError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class EInvalidOp : public EMathError {
public:
  EInvalidOp() : EMathError("Invalid floating point operation") {}
};

class EOverflow : public EMathError {
public:
  EOverflow() : EMathError("Floating point overflow") {}
};

// Rounds Value to float and stores it in Dest. Beyond the float range this raises
// EOverflow (a NaN raises EInvalidOp) and Dest keeps its value. Values too small
// become subnormal or zero silently.
void StoreSingle(float& Dest, TExtended Value);

// As StoreSingle, but reports a value that does not fit by returning false.
bool TryStoreSingle(float& Dest, TExtended Value) noexcept;

// Nearest integer, an exact half to the even neighbour. Outside the 32-bit range,
// or for a NaN, raises EInvalidOp.
std::int32_t Round(TExtended X);

// Sine and cosine that give 0 for an argument of magnitude 2^63 or more.
TExtended Sin(TExtended X);
TExtended Cos(TExtended X);
