#pragma once

// Sine and cosine of long doubles below 2^63 in magnitude, with an exact argument
// reduction: the argument less the nearest multiple of pi/2, found with 320 bits of
// 2/pi, then the platform's own sine and cosine within pi/4 of 0. The C library of
// mingw-w64 reduces with the x87's 66-bit pi, which costs large angles their last
// bits; glibc reduces exactly, as this does.

long double ReducedSin(long double X);
long double ReducedCos(long double X);
