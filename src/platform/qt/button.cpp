/*
 * Routes an unmodified Enter through click(), so that it emits the same clicked signal that
 * handlers are connected to; other keys go on to QPushButton.
 */
#include "platform/qt/button.h"

#include <QKeyEvent>

TNativeButton::TNativeButton(QWidget* Parent) : QPushButton(Parent)
{
  setAutoDefault(false);
}

void TNativeButton::keyPressEvent(QKeyEvent* Event)
{
  const bool enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
  if (enter && (Event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    click();
    return;
  }
  QPushButton::keyPressEvent(Event);
}

void TNativeButton::SetOnClick(std::function<void()> Handler)
{
  // Connections add up: a second call leaves the first handler connected too.
  connect(this, &QPushButton::clicked, this, std::move(Handler));
}
