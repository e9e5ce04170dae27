#pragma once

// What screen readers are told of a control on Windows: the system's own accessible
// object for it (MSAA, which UI Automation's proxy reads too), with the name and the
// description that the layout gives it. A name left empty stays the system's (a
// button's is its caption).

#include <windows.h>

#include <string>

// Answers the control's WM_GETOBJECT from now on, for as long as it lives.
void GiveAccessibleName(HWND Control, const std::u16string& Name, const std::u16string& Description);
