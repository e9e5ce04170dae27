/*
 * Drives the spinning cube's window. Construction binds the controls and sizes the back buffer and
 * centre to the client area; after that each timer tick adds the speeds to the angles, passes them
 * to RotateCube and copies the back buffer to the canvas. The button handler changes only the
 * speeds, so the cube goes on from its current angles.
 */
#include "main.h"

#include "core/cube.h"
#include "core/floatrules.h"
#include "core/strtofloat.h"
#include "platform/errors.h"
#include "platform/messagebox.h"
#include "scene.h"

#include <stdexcept>

float SpeedX = 0.0f, SpeedY = 0.0f, SpeedZ = 0.0f;
float AngleX = 0.0f, AngleY = 0.0f, AngleZ = 0.0f;
TForm1* Form1 = nullptr;

namespace {

constexpr int TickMilliseconds = 10;

// Converts before dividing, so an odd size keeps its half: 641 gives 320.5, not 320.
TExtended HalfOf(int Pixels)
{
  return TExtended(Pixels) / TExtended(2);
}

} // namespace

TForm1::TForm1()
{
  // Must come first: Component finds only controls the layout has made.
  LoadLayout("TForm1");
  Edit1 = Component<TEdit>("Edit1");
  Edit2 = Component<TEdit>("Edit2");
  Edit3 = Component<TEdit>("Edit3");
  Button1 = Component<TButton>("Button1");
  Timer1 = CreateTimer(TickMilliseconds, [this] { Guarded([this] { Timer1Timer(Timer1); }); });
  Button1->SetOnClick([this] { Guarded([this] { Button1Click(Button1); }); });

  FormCreate(this);
  // Set last, so FormResize runs only for later size changes, when BackBuffer exists.
  SetOnResize([this] { FormResize(this); });
}

TForm1::~TForm1()
{
  if (Form1 == this)
    Form1 = nullptr;
}

void TForm1::FormCreate(TObject*)
{
  BackBuffer = std::make_unique<TBitmap>();
  BackBuffer->SetWidth(ClientWidth());
  BackBuffer->SetHeight(ClientHeight());
  BackBuffer->Canvas().SetPenColor(clWhite);
  StoreSingle(CenterX, HalfOf(ClientWidth()));
  StoreSingle(CenterY, HalfOf(ClientHeight()));
  FillFaces();
}

void TForm1::FormResize(TObject*)
{
  BackBuffer->SetWidth(ClientWidth());
  BackBuffer->SetHeight(ClientHeight());
  StoreSingle(CenterX, HalfOf(ClientWidth()));
  StoreSingle(CenterY, HalfOf(ClientHeight()));
}

void TForm1::Timer1Timer(TObject*)
{
  // An angle whose next value would leave the float range keeps its value: raising
  // here would open a new report at every tick.
  TryStoreSingle(AngleX, TExtended(AngleX) + SpeedX);
  TryStoreSingle(AngleY, TExtended(AngleY) + SpeedY);
  TryStoreSingle(AngleZ, TExtended(AngleZ) + SpeedZ);
  RotateCube(AngleX, AngleY, AngleZ);
  Canvas.Draw(0, 0, *BackBuffer);
}

void TForm1::Button1Click(TObject*)
{
  // Fields are stored in order: if Edit2 fails to convert, SpeedX is already new while SpeedY and
  // SpeedZ keep their old values.
  try {
    StoreSingle(SpeedX, StrToFloat(Edit1->Text()));
    StoreSingle(SpeedY, StrToFloat(Edit2->Text()));
    StoreSingle(SpeedZ, StrToFloat(Edit3->Text()));
  } catch (const std::runtime_error&) {
    // What the block can raise: a conversion error, or a float rule's on the store.
    ShowMessage(u"Enter a valid number.");
  }
}
