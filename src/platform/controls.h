#pragma once

// The text field and the push button, as the window's platform has them by default.

#include <QLineEdit>
#include <QPushButton>

// A field that selects all its text when the focus moves to it other than by a click
// (at start as when tabbing in), so that typing replaces the text. Focus that only
// comes back with its window, after a box for example, leaves the text as it was.
class TEdit : public QLineEdit {
public:
  using QLineEdit::QLineEdit;

protected:
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;

private:
  bool leftWithWindow = false;
};

// A button that Enter and keypad Enter press while it has the focus, as Space does.
// It is no default button: Enter elsewhere does not reach it.
class TButton : public QPushButton {
public:
  using QPushButton::QPushButton;

protected:
  void keyPressEvent(QKeyEvent* Event) override;
};
