#pragma once

// The application's modal boxes.

#include <string_view>

// A modal box: the application title as caption, the text word-wrapped to at most
// half the screen's width, centred on the screen, one "OK" button that Enter, Esc
// and the close box all answer; with the critical icon where asked. Returns when it
// is closed.
void ShowMessage(std::u16string_view Text);
