#pragma once

// The components on Linux: the field is a widget of its own (edit), the button a
// push button, the timer a Qt timer; the form's widget owns them all.

#include "platform/qt/edit.h"

#include <QPushButton>
#include <QTimer>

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

class TNativeTimer : public QTimer {
public:
  TNativeTimer(QObject& Owner, int Milliseconds, std::function<void()> Handler);
};
