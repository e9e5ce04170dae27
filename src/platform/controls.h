#pragma once

// The window's components, as the window code uses them on every platform:
//   TEdit    a single-line text field; Text() is its current text, valid until it
//            changes.
//   TButton  a push button; SetOnClick(f) runs f when it is pressed.
//   TTimer   a timer owned by its form (TForm::CreateTimer), which runs its handler
//            at every tick, never queueing a tick behind one still waiting.
// On Linux they are Qt widgets and timers; on Windows the system's own controls.

#include <functional>
#include <string>
#include <string_view>

class TForm;

#if defined(_WIN32)

#include <windows.h>

// What an event handler is told sent the event.
class TObject {
public:
  virtual ~TObject() = default;
};

// A child control that the layout makes: one of the system's own windows.
class TControl : public TObject {
public:
  explicit TControl(HWND Handle) : handle(Handle) {}
  HWND Handle() const { return handle; }

private:
  HWND handle;
};

class TEdit : public TControl {
public:
  using TControl::TControl;
  std::u16string_view Text() const;

private:
  mutable std::u16string text;
};

class TButton : public TControl {
public:
  using TControl::TControl;
  void SetOnClick(std::function<void()> Handler) { onClick = std::move(Handler); }
  void Click();

private:
  std::function<void()> onClick;
};

class TTimer : public TObject {
public:
  ~TTimer() override;
  int Interval() const { return interval; }

private:
  friend class TForm;
  TTimer(HWND Owner, UINT_PTR Id, int Milliseconds, std::function<void()> Handler);
  void Tick() { onTimer(); }

  HWND owner;
  UINT_PTR id;
  int interval;
  std::function<void()> onTimer;
};

#else

#include "platform/qt/button.h"
#include "platform/qt/edit.h"

#include <QObject>
#include <QTimer>

// What an event handler is told sent the event.
using TObject = QObject;

class TTimer : public QTimer {
private:
  friend class TForm;
  TTimer(QObject& Owner, int Milliseconds, std::function<void()> Handler);
};

#endif
