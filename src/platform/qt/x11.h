#pragma once

// What X11 window managers read that Qt leaves unset, and what Qt leaves unanswered;
// and what the program's own X connections share.

#include <cstdlib>
#include <memory>
#include <string>

class QString;
class QWidget;
struct xcb_connection_t;

// Qt's own X connection; null on other platforms.
xcb_connection_t* QtXcbConnection();

// The name of the display Qt is connected to, for a connection of the program's own;
// empty on other platforms.
std::string QtX11DisplayName();

// An xcb reply, which is the caller's to free.
template <class T>
using TXcbReply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
TXcbReply<T> XcbReply(T* Reply)
{
  return TXcbReply<T>(Reply, &std::free);
}

// Sets the ICCCM icon name (WM_ICON_NAME) of a shown top-level window; Qt sets only
// the EWMH one. Does nothing on other platforms, or for a name beyond Latin-1.
void SetX11IconName(QWidget& TopLevel, const QString& Name);

// A window of the program's that another X client destroys (the program did not)
// ends the program with one line that says so and exit status 1: nothing would be
// left to show it or to close it by.
void EndWhenAnotherProgramDestroysAWindow();

// Whether the program's X11 connection has broken; false on other platforms.
bool X11ConnectionBroken();
// Broken because xcb could not have the memory it needed.
bool X11ConnectionOutOfMemory();
