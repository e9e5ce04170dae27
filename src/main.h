#pragma once

// The main window: three speed fields, the SET button and the spinning cube.

#include "platform/button.h"
#include "platform/edit.h"
#include "platform/forms.h"

#include <memory>

class QTimer;
class QObject;

namespace Ui {
class TForm1;
}

// The animation state, in radians and radians per tick. The speeds are 0 until the
// first successful SET; the angles are never reset or reduced.
extern float SpeedX, SpeedY, SpeedZ;
extern float AngleX, AngleY, AngleZ;

class TForm1 : public TForm {
public:
  explicit TForm1(QWidget* Parent = nullptr);
  ~TForm1() override;

  QTimer* Timer1 = nullptr;
  TEdit* Edit1 = nullptr;
  TEdit* Edit2 = nullptr;
  TEdit* Edit3 = nullptr;
  TButton* Button1 = nullptr;

  void Button1Click(QObject* Sender);
  void Timer1Timer(QObject* Sender);
  void FormCreate(QObject* Sender);
  void FormResize(QObject* Sender);

private:
  std::unique_ptr<Ui::TForm1> ui;
};

extern TForm1* Form1;
