#pragma once

// What X11 window managers read that Qt leaves unset, and what Qt leaves unanswered.

class QString;
class QWidget;

// Sets the ICCCM icon name (WM_ICON_NAME) of a shown top-level window; Qt sets only
// the EWMH one. Does nothing on other platforms, or for a name beyond Latin-1.
void SetX11IconName(QWidget& Window, const QString& Name);

// A window of the program's that another X client destroys (the program did not)
// ends the program with one line that says so and exit status 1: nothing would be
// left to show it or to close it by.
void EndWhenAnotherProgramDestroysAWindow();

// Whether the program's X11 connection has broken; false on other platforms.
bool X11ConnectionBroken();
