#pragma once

// The main window: three speed fields, the SET button and the spinning cube.

#include "platform/controls.h"
#include "platform/forms.h"

// The animation state, in radians and radians per tick. The speeds are 0 until the
// first successful SET; the angles are never reset or reduced.
extern float SpeedX, SpeedY, SpeedZ;
extern float AngleX, AngleY, AngleZ;

class TForm1 : public TForm {
public:
  TForm1();
  ~TForm1() override;

  TTimer* Timer1 = nullptr;
  TEdit* Edit1 = nullptr;
  TEdit* Edit2 = nullptr;
  TEdit* Edit3 = nullptr;
  TButton* Button1 = nullptr;

  void Button1Click(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void FormCreate(TObject* Sender);
  void FormResize(TObject* Sender);
};

extern TForm1* Form1;
