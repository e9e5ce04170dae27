#pragma once

// The application's modal boxes.

#include <functional>
#include <string_view>

// A modal box: the application title as caption, the text word-wrapped to at most
// half the screen's width, centred on the screen, one "OK" button that Enter, Esc
// and the close box all answer; with the critical icon where asked. Returns when it
// is closed, or in the browser at once, the page inert behind it until it closes.
void ShowMessage(std::u16string_view Text);

// For work that may have opened boxes: runs Then once they are closed. That is at
// once where a box returns only when it closes; in the browser, when the last box
// open closes (or at once if none is).
void AfterOpenBoxes(std::function<void()> Then);
