#pragma once

// Answers the program's modal boxes while a test runs, and records what they said.

#include <QRect>
#include <QString>
#include <QTimer>

#include <cstddef>
#include <vector>

class QDialog;

// The program's message box that is open now, or nothing.
QDialog* OpenMessageBox();

struct SeenBox {
  QString title;
  QString text;
  QString icon;
  QRect geometry;
  std::size_t ticksWhileOpen; // of the timer given to AnswerAfterTicks
  int role;                   // what screen readers are told it is (QAccessible::Role)
};

class BoxAnswerer {
public:
  enum class Answer { ClickOk, Enter, Escape, CloseBox };

  explicit BoxAnswerer(Answer How = Answer::ClickOk);
  ~BoxAnswerer();

  // Leaves each box open until Timer has ticked Ticks times behind it: proof that
  // the animation goes on while a box is open, however slow the machine.
  void AnswerAfterTicks(QTimer* Timer, std::size_t Ticks);

  std::vector<SeenBox> seen;

private:
  void Poll();

  Answer how;
  QTimer timer;
  std::size_t ticksWanted = 0;
  std::size_t ticksSeen = 0;
  QMetaObject::Connection tickConnection;
};
