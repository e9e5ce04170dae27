// The components on Linux: the timer (the field and the button are Qt widgets of
// their own, in edit and button).

#include "platform/controls.h"

TTimer::TTimer(QObject& Owner, int Milliseconds, std::function<void()> Handler) : QTimer(&Owner)
{
  setTimerType(Qt::PreciseTimer);
  setInterval(Milliseconds);
  connect(this, &QTimer::timeout, this, std::move(Handler));
  start();
}
