/*
 * Reads a field's text into a buffer kept with the control, passes clicks to a button's stored
 * handler, and ties a system timer to its object's life.
 */
#include "platform/controls.h"

#include "platform/graphics.h"
#include "platform/win32/controls.h"

#include <algorithm>

std::u16string_view TEdit::Text() const
{
  const int length = GetWindowTextLengthW(native.handle);
  std::u16string& text = native.text;
  // One unit more than the length, for the terminator that GetWindowTextW writes; the resize below
  // drops it, so "abc" takes 4 units and ends as 3.
  text.assign(static_cast<std::size_t>(length) + 1, u'\0');
  const int got = GetWindowTextW(native.handle, reinterpret_cast<wchar_t*>(text.data()), length + 1);
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return text;
}

void TButton::SetOnClick(std::function<void()> Handler)
{
  native.SetOnClick(std::move(Handler));
}

int TTimer::Interval() const
{
  return native.Interval();
}

void TNativeButton::Click()
{
  if (onClick)
    onClick();
}

TNativeTimer::TNativeTimer(HWND Owner, UINT_PTR Id, int Milliseconds, std::function<void()> Handler)
    : owner(Owner), id(Id), interval(Milliseconds), onTimer(std::move(Handler))
{
  if (!SetTimer(owner, id, static_cast<UINT>(interval), nullptr))
    throw EOutOfResources("Not enough timers available");
}

TNativeTimer::~TNativeTimer()
{
  Kill();
}

void TNativeTimer::Kill()
{
  if (owner)
    KillTimer(owner, id);
  // Makes a second call harmless, as when the destructor follows the Kill from OnDestroy.
  owner = nullptr;
}
