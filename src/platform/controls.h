#pragma once

// The window's components, as the window code uses them on every platform:
//   TEdit    a single-line text field; Text() is its current text, valid until it
//            changes.
//   TButton  a push button; SetOnClick(f) runs f when it is pressed.
//   TTimer   a timer owned by its form (TForm::CreateTimer), which runs its handler
//            at every tick, never queueing a tick behind one still waiting.
// Each is a handle on the platform's own object (native.h), which its form makes
// and owns: on Linux a Qt widget or timer, on Windows one of the system's controls.

#include "platform/native.h"

#include <functional>
#include <string_view>
#include <utility>

// What an event handler is told sent the event.
class TObject {
public:
  virtual ~TObject() = default;
};

// A component: a handle on the platform's own object.
template <class TNative>
class TComponent : public TObject {
public:
  explicit TComponent(TNative& Native) : native(Native) {}
  TNative& Native() const { return native; }

protected:
  TNative& native;
};

class TEdit : public TComponent<TNativeEdit> {
public:
  using TComponent::TComponent;
  std::u16string_view Text() const { return native.Text(); }
};

class TButton : public TComponent<TNativeButton> {
public:
  using TComponent::TComponent;
  void SetOnClick(std::function<void()> Handler) { native.SetOnClick(std::move(Handler)); }
};

class TTimer : public TComponent<TNativeTimer> {
public:
  using TComponent::TComponent;
  int Interval() const { return native.Interval(); }
};
