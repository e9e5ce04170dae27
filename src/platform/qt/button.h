#pragma once

// The push button, as the window's platform has it by default.

#include <QPushButton>

#include <functional>

// A button that Enter and keypad Enter press while it has the focus, as Space does.
// It is no default button: Enter elsewhere does not reach it.
class TNativeButton : public QPushButton {
public:
  explicit TNativeButton(QWidget* Parent = nullptr);
  void SetOnClick(std::function<void()> Handler);

protected:
  void keyPressEvent(QKeyEvent* Event) override;
};
