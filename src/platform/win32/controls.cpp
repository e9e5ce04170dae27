/*
 * Places the form's controls, reads an edit's text, and runs the click and timer handlers' side of
 * messages the form dispatches.
 */
#include "platform/win32/controls.h"

#include <algorithm>

void TWin32Control::MoveTo(const TRect& Rect)
{
  SetWindowPos(handle, nullptr, Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// Each component's only kind on this platform.
HWND HandleOf(const TNativeEdit& Edit)
{
  return static_cast<const TWin32Edit&>(Edit).Handle();
}

HWND HandleOf(const TNativeButton& Button)
{
  return static_cast<const TWin32Button&>(Button).Handle();
}

std::u16string_view TWin32Edit::Text() const
{
  const int length = GetWindowTextLengthW(Handle());
  // One unit more for the terminator: "abc" needs 4, GetWindowTextW returns 3, and the resize
  // drops the rest.
  text.assign(static_cast<std::size_t>(length) + 1, u'\0');
  const int got = GetWindowTextW(Handle(), reinterpret_cast<wchar_t*>(text.data()), length + 1);
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return text;
}

void TWin32Button::Click()
{
  if (onClick)
    onClick();
}

TWin32Timer::TWin32Timer(HWND Owner, UINT_PTR Id, int Milliseconds, std::function<void()> Handler)
    : owner(Owner), id(Id), interval(Milliseconds), onTimer(std::move(Handler))
{
  // A null owner marks a timer that never started, so Running is false.
  if (!SetTimer(owner, id, static_cast<UINT>(interval), nullptr))
    owner = nullptr;
}

TWin32Timer::~TWin32Timer()
{
  Kill();
}

void TWin32Timer::Kill()
{
  if (owner)
    KillTimer(owner, id);
  // OnDestroy kills the timers before their destructors do; the null owner makes the second Kill
  // do nothing.
  owner = nullptr;
}
