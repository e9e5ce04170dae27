#include "platform/qt/controls.h"

#include <QKeyEvent>

void PlaceWidget(QWidget& Widget, const TRect& Rect)
{
  Widget.setGeometry(Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top);
}

// Each component's only kind on this platform.
TQtEdit& WidgetOf(TNativeEdit& Edit)
{
  return static_cast<TQtEdit&>(Edit);
}

TQtButton& WidgetOf(TNativeButton& Button)
{
  return static_cast<TQtButton&>(Button);
}

TQtTimer& TimerOf(TNativeTimer& Timer)
{
  return static_cast<TQtTimer&>(Timer);
}

void TQtEdit::Place(const TRect& Rect)
{
  PlaceWidget(*this, Rect);
}

TQtTimer::TQtTimer(QObject& Owner, int Milliseconds, std::function<void()> Handler)
    : QTimer(&Owner), handler(std::move(Handler))
{
  setTimerType(Qt::PreciseTimer);
  setInterval(Milliseconds);
  connect(this, &QTimer::timeout, this, &TQtTimer::Tick);
  start();
}

TQtButton::TQtButton(QWidget* Parent) : QPushButton(Parent)
{
  setAutoDefault(false);
}

void TQtButton::Place(const TRect& Rect)
{
  PlaceWidget(*this, Rect);
}

// A key held down presses the button once: its repeats would press it again as
// soon as the box it opened has closed.
void TQtButton::keyPressEvent(QKeyEvent* Event)
{
  const bool enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
  if (enter && (Event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    if (!Event->isAutoRepeat())
      click();
    return;
  }
  QPushButton::keyPressEvent(Event);
}

void TQtButton::SetOnClick(std::function<void()> Handler)
{
  connect(this, &QPushButton::clicked, this, std::move(Handler));
}
