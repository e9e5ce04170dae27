#include "platform/controls.h"

#include "platform/qt/controls.h"

std::u16string_view TEdit::Text() const
{
  return native.Text();
}

void TButton::SetOnClick(std::function<void()> Handler)
{
  native.SetOnClick(std::move(Handler));
}

int TTimer::Interval() const
{
  return native.interval();
}

TNativeTimer::TNativeTimer(QObject& Owner, int Milliseconds, std::function<void()> Handler) : QTimer(&Owner)
{
  setTimerType(Qt::PreciseTimer);
  setInterval(Milliseconds);
  connect(this, &QTimer::timeout, this, std::move(Handler));
  start();
}
