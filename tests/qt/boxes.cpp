/*
 * Finds the message box that is open and answers it from a timer of 1 ms, whose ticks go on inside
 * the box's own event loop. Each poll holds back until the box has lived through the wanted ticks
 * of the other timer, then records the box and answers it.
 */
#include "boxes.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

BoxAnswerer::BoxAnswerer(Answer How) : how(How)
{
  timer.setInterval(1);
  QObject::connect(&timer, &QTimer::timeout, [this] { Poll(); });
  timer.start();
}

BoxAnswerer::~BoxAnswerer()
{
  // The connected lambda uses this object, and the timer it listens to belongs to the caller and
  // may live longer.
  QObject::disconnect(tickConnection);
}

QDialog* OpenMessageBox()
{
  auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  if (!box || box->objectName() != QLatin1String("MessageBox") || !box->isVisible())
    return nullptr;
  return box;
}

void BoxAnswerer::AnswerAfterTicks(QTimer* Timer, std::size_t Ticks)
{
  ticksWanted = Ticks;
  // A second call replaces the first: with both connections, each tick would count twice.
  QObject::disconnect(tickConnection);
  tickConnection = QObject::connect(Timer, &QTimer::timeout, [this] {
    if (OpenMessageBox())
      ++ticksSeen;
  });
}

void BoxAnswerer::Poll()
{
  QDialog* box = OpenMessageBox();
  if (!box || ticksSeen < ticksWanted)
    return;
  const auto* label = box->findChild<QLabel*>(QStringLiteral("Message"));
  // Recorded before the answer, which takes the box away.
  seen.push_back({box->windowTitle(), label ? label->text() : QString(), box->property("boxIcon").toString(),
                  box->frameGeometry(), ticksSeen, QAccessible::queryAccessibleInterface(box)->role()});
  // Set back before the answer, so that the next box counts its own ticks from 0.
  ticksSeen = 0;
  switch (how) {
  case Answer::ClickOk:
    if (auto* ok = box->findChild<QPushButton*>())
      ok->click();
    break;
  case Answer::Enter:
    QTest::keyClick(box, Qt::Key_Return);
    break;
  case Answer::Escape:
    QTest::keyClick(box, Qt::Key_Escape);
    break;
  case Answer::CloseBox:
    box->close();
    break;
  }
}
