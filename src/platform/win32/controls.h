#pragma once

// The components on Windows: the system's EDIT and BUTTON controls that the form
// made, and its timers, each owned by the form's window.

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

class TNativeEdit {
public:
  explicit TNativeEdit(HWND Handle) : handle(Handle) {}
  HWND Handle() const { return handle; }

private:
  friend class TEdit;
  HWND handle;
  // The text as TEdit::Text last read it, which its view shows.
  mutable std::u16string text;
};

class TNativeButton {
public:
  explicit TNativeButton(HWND Handle) : handle(Handle) {}
  HWND Handle() const { return handle; }
  void SetOnClick(std::function<void()> Handler) { onClick = std::move(Handler); }
  void Click();

private:
  HWND handle;
  std::function<void()> onClick;
};

// A timer of the owner window's, whose WM_TIMER with this id runs the handler.
// Raises EOutOfResources ("Not enough timers available") when the system has none.
class TNativeTimer {
public:
  TNativeTimer(HWND Owner, UINT_PTR Id, int Milliseconds, std::function<void()> Handler);
  ~TNativeTimer();
  TNativeTimer(const TNativeTimer&) = delete;
  TNativeTimer& operator=(const TNativeTimer&) = delete;

  UINT_PTR Id() const { return id; }
  int Interval() const { return interval; }
  void Tick() { onTimer(); }
  void Kill();

private:
  HWND owner;
  UINT_PTR id;
  int interval;
  std::function<void()> onTimer;
};
