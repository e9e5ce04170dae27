#pragma once

// The program's floating-point rules: values live in float, intermediates in long
// double, each store rounds once to nearest-even. A store that does not fit raises.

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
void StoreSingle(float& Dest, long double Value);

// As StoreSingle, but reports a value that does not fit by returning false.
bool TryStoreSingle(float& Dest, long double Value) noexcept;

// Nearest integer, an exact half to the even neighbour. Outside the 32-bit range,
// or for a NaN, raises EInvalidOp.
std::int32_t Round(long double X);

// Sine and cosine that give 0 for an argument of magnitude 2^63 or more.
long double Sin(long double X);
long double Cos(long double X);
