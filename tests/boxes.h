#pragma once

// Answers the program's modal boxes while a test runs, and records what they said.

#include <QRect>
#include <QString>
#include <QTimer>

#include <vector>

struct SeenBox {
  QString title;
  QString text;
  QString icon;
  QRect geometry;
};

class BoxAnswerer {
public:
  enum class Answer { ClickOk, Enter, Escape, CloseBox };

  explicit BoxAnswerer(Answer How = Answer::ClickOk);
  ~BoxAnswerer();

  std::vector<SeenBox> seen;

private:
  void Poll();

  Answer how;
  QTimer timer;
};
