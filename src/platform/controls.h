#pragma once

// The window's components, as the window code uses them on every platform:
//   TEdit    a single-line text field; Text() is its current text, valid until it
//            changes.
//   TButton  a push button; SetOnClick(f) runs f when it is pressed.
//   TTimer   a timer owned by its form (TForm::CreateTimer), which runs its handler
//            at every tick, never queueing a tick behind one still waiting.
// Each is a handle on the platform's own object (TNative...), which its form makes
// and owns: on Linux a Qt widget or timer, on Windows one of the system's controls.

#include <functional>
#include <string_view>

class TNativeEdit;
class TNativeButton;
class TNativeTimer;

// What an event handler is told sent the event.
class TObject {
public:
  virtual ~TObject() = default;
};

class TEdit : public TObject {
public:
  explicit TEdit(TNativeEdit& Native) : native(Native) {}
  std::u16string_view Text() const;
  TNativeEdit& Native() const { return native; }

private:
  TNativeEdit& native;
};

class TButton : public TObject {
public:
  explicit TButton(TNativeButton& Native) : native(Native) {}
  void SetOnClick(std::function<void()> Handler);
  TNativeButton& Native() const { return native; }

private:
  TNativeButton& native;
};

class TTimer : public TObject {
public:
  explicit TTimer(TNativeTimer& Native) : native(Native) {}
  int Interval() const;
  TNativeTimer& Native() const { return native; }

private:
  TNativeTimer& native;
};
