// The components on Windows: the system's EDIT and BUTTON controls that the form
// made, and its timers.

#include "platform/controls.h"

#include "platform/graphics.h"

#include <algorithm>

std::u16string_view TEdit::Text() const
{
  const int length = GetWindowTextLengthW(Handle());
  text.assign(static_cast<std::size_t>(length) + 1, u'\0');
  const int got = GetWindowTextW(Handle(), reinterpret_cast<wchar_t*>(text.data()), length + 1);
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return text;
}

void TButton::Click()
{
  if (onClick)
    onClick();
}

TTimer::TTimer(HWND Owner, UINT_PTR Id, int Milliseconds, std::function<void()> Handler)
    : owner(Owner), id(Id), interval(Milliseconds), onTimer(std::move(Handler))
{
  if (!SetTimer(owner, id, static_cast<UINT>(interval), nullptr))
    throw EOutOfResources("Not enough timers available");
}

TTimer::~TTimer()
{
  // The form ends its timers before its window goes.
  KillTimer(owner, id);
}
