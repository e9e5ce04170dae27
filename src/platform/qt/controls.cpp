#include "platform/controls.h"

#include "platform/qt/controls.h"

#include <QKeyEvent>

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

TNativeButton::TNativeButton(QWidget* Parent) : QPushButton(Parent)
{
  setAutoDefault(false);
}

// A key held down presses the button once: its repeats would press it again as
// soon as the box it opened has closed.
void TNativeButton::keyPressEvent(QKeyEvent* Event)
{
  const bool enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
  if (enter && (Event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    if (!Event->isAutoRepeat())
      click();
    return;
  }
  QPushButton::keyPressEvent(Event);
}

void TNativeButton::SetOnClick(std::function<void()> Handler)
{
  connect(this, &QPushButton::clicked, this, std::move(Handler));
}
