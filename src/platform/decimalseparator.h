#pragma once

// The decimal separator, from the user's locale.

// Reads the decimal separator from the user's locale: at start, and again whenever
// the platform announces a new one.
void ReadDecimalSeparator();
