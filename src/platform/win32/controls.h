#pragma once

// The components on Windows: the system's EDIT and BUTTON controls that the form
// made, and its timers, each owned by the form's window.

#include "core/trect.h"
#include "platform/native.h"

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

// One of the system's controls in the form's window.
class TWin32Control {
public:
  explicit TWin32Control(HWND Handle) : handle(Handle) {}
  HWND Handle() const { return handle; }

protected:
  void MoveTo(const TRect& Rect);

private:
  HWND handle;
};

class TWin32Edit : public TWin32Control, public TNativeEdit {
public:
  using TWin32Control::TWin32Control;
  void Place(const TRect& Rect) override { MoveTo(Rect); }
  std::u16string_view Text() const override;

private:
  // The text as Text last read it, which its view shows.
  mutable std::u16string text;
};

class TWin32Button : public TWin32Control, public TNativeButton {
public:
  using TWin32Control::TWin32Control;
  void Place(const TRect& Rect) override { MoveTo(Rect); }
  void SetOnClick(std::function<void()> Handler) override { onClick = std::move(Handler); }
  void Click();

private:
  std::function<void()> onClick;
};

// A timer of the owner window's, whose WM_TIMER with this id runs the handler.
class TWin32Timer : public TNativeTimer {
public:
  TWin32Timer(HWND Owner, UINT_PTR Id, int Milliseconds, std::function<void()> Handler);
  ~TWin32Timer() override;
  TWin32Timer(const TWin32Timer&) = delete;
  TWin32Timer& operator=(const TWin32Timer&) = delete;

  // False where the system had no timer to give.
  bool Running() const { return owner != nullptr; }
  UINT_PTR Id() const { return id; }
  int Interval() const override { return interval; }
  void Tick() { onTimer(); }
  void Kill();

private:
  HWND owner;
  UINT_PTR id;
  int interval;
  std::function<void()> onTimer;
};

// The window of a form or a control, for the tests that look at it.
HWND HandleOf(const TNativeEdit& Edit);
HWND HandleOf(const TNativeButton& Button);
