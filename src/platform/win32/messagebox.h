#pragma once

#include <windows.h>

#include <string>

// A system message box of the given kind (MB_OK, with an icon where asked),
// captioned with the application title.
void ShowSystemBox(const std::wstring& Text, UINT Kind);
