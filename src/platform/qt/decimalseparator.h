#pragma once

// The C library's decimal separator for the user's locale, which the command line's
// help names before the application exists.
char16_t LocaleDecimalSeparator();
