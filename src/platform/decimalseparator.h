#pragma once

// The decimal separator, from the user's locale.

// Reads the decimal separator from the user's locale: at start, and again whenever
// Qt announces a new locale.
void ReadDecimalSeparator();
