#pragma once

// The decimal separator, from the user's locale and kept current.

// Re-reads the decimal separator from the user's locale.
void ReadDecimalSeparator();

// Reads it now and again whenever Qt announces a new locale.
void FollowLocale();
