#include "main.h"

#include "core/cube.h"
#include "core/floatrules.h"
#include "core/strtofloat.h"
#include "platform/errors.h"
#include "platform/messagebox.h"
#include "scene.h"
#include "ui_tform1.h"

#include <QPushButton>
#include <QTimer>

#include <stdexcept>
#include <string_view>

float SpeedX = 0.0f, SpeedY = 0.0f, SpeedZ = 0.0f;
float AngleX = 0.0f, AngleY = 0.0f, AngleZ = 0.0f;
TForm1* Form1 = nullptr;

// The layout's resources live in this static library, where nothing else would pull
// them into the executable. Outside any namespace, as the macro declares a global.
static void InitResources()
{
  Q_INIT_RESOURCE(cubewhirl);
}

namespace {

constexpr int TickMilliseconds = 10;

std::u16string_view Utf16(const QString& Text)
{
  return {reinterpret_cast<const char16_t*>(Text.utf16()), static_cast<std::size_t>(Text.size())};
}

long double HalfOf(int Pixels)
{
  return static_cast<long double>(Pixels) / 2.0L;
}

} // namespace

TForm1::TForm1(QWidget* Parent) : TForm(Parent), ui(std::make_unique<Ui::TForm1>())
{
  InitResources();
  ui->setupUi(this);
  ApplyLayout();
  Edit1 = ui->Edit1;
  Edit2 = ui->Edit2;
  Edit3 = ui->Edit3;
  Button1 = ui->Button1;

  Timer1 = new QTimer(this);
  Timer1->setTimerType(Qt::PreciseTimer);
  Timer1->setInterval(TickMilliseconds);
  connect(Timer1, &QTimer::timeout, this, [this] { Guarded([this] { Timer1Timer(Timer1); }); });
  Timer1->start();
  if (!Timer1->isActive())
    throw EOutOfResources("Not enough timers available");

  connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(Button1); }); });

  FormCreate(this);
  SetOnResize([this] { FormResize(this); });
}

TForm1::~TForm1()
{
  if (Form1 == this)
    Form1 = nullptr;
}

void TForm1::FormCreate(QObject*)
{
  BackBuffer = std::make_unique<TBitmap>();
  BackBuffer->SetWidth(ClientWidth());
  BackBuffer->SetHeight(ClientHeight());
  BackBuffer->Canvas().SetPenColor(clWhite);
  StoreSingle(CenterX, HalfOf(ClientWidth()));
  StoreSingle(CenterY, HalfOf(ClientHeight()));
  FillFaces();
}

void TForm1::FormResize(QObject*)
{
  BackBuffer->SetWidth(ClientWidth());
  BackBuffer->SetHeight(ClientHeight());
  StoreSingle(CenterX, HalfOf(ClientWidth()));
  StoreSingle(CenterY, HalfOf(ClientHeight()));
}

void TForm1::Timer1Timer(QObject*)
{
  // An angle whose next value would leave the float range keeps its value: raising
  // here would open a new report at every tick.
  TryStoreSingle(AngleX, static_cast<long double>(AngleX) + SpeedX);
  TryStoreSingle(AngleY, static_cast<long double>(AngleY) + SpeedY);
  TryStoreSingle(AngleZ, static_cast<long double>(AngleZ) + SpeedZ);
  RotateCube(AngleX, AngleY, AngleZ);
  Canvas.Draw(0, 0, *BackBuffer);
}

void TForm1::Button1Click(QObject*)
{
  try {
    StoreSingle(SpeedX, StrToFloat(Utf16(Edit1->text())));
    StoreSingle(SpeedY, StrToFloat(Utf16(Edit2->text())));
    StoreSingle(SpeedZ, StrToFloat(Utf16(Edit3->text())));
  } catch (const std::runtime_error&) {
    // What the block can raise: a conversion error, or a float rule's on the store.
    ShowMessage(QStringLiteral("Enter a valid number."));
  }
}
