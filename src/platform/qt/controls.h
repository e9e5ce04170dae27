#pragma once

// The components on Linux: the field is a widget of its own (edit), the button a
// push button, the timer a Qt timer; the form's widget owns them all.

#include "core/trect.h"
#include "platform/native.h"
#include "platform/qt/edit.h"

#include <QPushButton>
#include <QTimer>

#include <functional>

// A button that Enter and keypad Enter press while it has the focus, as Space does.
// It is no default button: Enter elsewhere does not reach it.
class TQtButton : public QPushButton, public TNativeButton {
public:
  explicit TQtButton(QWidget* Parent = nullptr);
  void Place(const TRect& Rect) override;
  void SetOnClick(std::function<void()> Handler) override;

protected:
  void keyPressEvent(QKeyEvent* Event) override;
};

class TQtTimer : public QTimer, public TNativeTimer {
public:
  TQtTimer(QObject& Owner, int Milliseconds, std::function<void()> Handler);
  int Interval() const override { return interval(); }
  // A tick now, as the timer's own would run it.
  void Tick() { handler(); }

private:
  std::function<void()> handler;
};

// A widget at a place in its parent's client area.
void PlaceWidget(QWidget& Widget, const TRect& Rect);

// What a component is on Linux, for the tests that look at it.
TQtEdit& WidgetOf(TNativeEdit& Edit);
TQtButton& WidgetOf(TNativeButton& Button);
TQtTimer& TimerOf(TNativeTimer& Timer);
