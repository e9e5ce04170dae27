// The drawing clears and copies only what changed; a literal frame clears the whole
// image and copies all of it. Side by side through random ticks, speeds and resizes,
// both must show the same pixels.

#include "animation.h"
#include "literal_frame.h"
#include "main.h"
#include "platform/qt/controls.h"
#include "platform/qt/forms.h"
#include "platform/qt/surface.h"
#include "scene.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTimer>

#include <random>
#include <vector>

namespace {

constexpr QRgb Unpainted = 0xffff00ff;

TEST(Differential, OptimisedFramesAndCopiesEqualLiteralOnes)
{
  ResetAnimation();
  TForm1 form;
  WidgetOf(form.Native()).show();
  TimerOf(form.Timer1->Native()).stop(); // every tick here is called by the test

  QImage literal;
  QImage screen; // what the window has been sent, one copied rectangle at a time

  std::mt19937 random(20261222);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  auto chance = [&](double p) { return std::bernoulli_distribution(p)(random); };
  const int sizes[] = {0, 1, 2, 3, 57, 200, 201, 399, 400, 401, 683, 800};

  for (int tick = 0; tick < 1500; ++tick) {
    if (chance(0.05)) {
      const int w = sizes[random() % std::size(sizes)];
      const int h = sizes[random() % std::size(sizes)];
      WidgetOf(form.Native()).resize(std::max(w, 1), std::max(h, 1));
      if (chance(0.3)) {
        // A client area with a side of 0, as a collapsed window gives.
        BackBuffer->SetWidth(w);
        BackBuffer->SetHeight(h);
      }
    }
    if (chance(0.08)) {
      SpeedX = uniform(-0.4f, 0.4f);
      SpeedY = uniform(-0.4f, 0.4f);
      SpeedZ = uniform(-0.4f, 0.4f);
    }
    if (chance(0.01))
      AngleZ = 9.3e18f; // a collapse: nothing is drawn
    if (chance(0.01))
      AngleZ = uniform(-3, 3);

    const QSize client(BackBuffer->Width(), BackBuffer->Height());
    if (literal.size() != client)
      literal = client.isEmpty() ? QImage() : QImage(client, QImage::Format_RGB32);
    if (screen.size() != client) {
      screen = client.isEmpty() ? QImage() : QImage(client, QImage::Format_RGB32);
      screen.fill(Unpainted);
    }

    form.Timer1Timer(form.Timer1);
    LiteralFrame(literal);

    const QImage& drawn = ImageOf(*BackBuffer);
    ASSERT_EQ(drawn, literal) << "tick " << tick << " at " << client.width() << "x" << client.height();
    if (!screen.isNull()) {
      QPainter p(&screen);
      const QRect copy = ToQRect(form.Canvas.LastCopy()) & QRect(QPoint(), client);
      p.drawImage(copy.topLeft(), drawn, copy);
      p.end();
      ASSERT_EQ(screen, literal) << "tick " << tick << ": the copies left the window behind";
    }
  }
}

TEST(Differential, AnExposureShowsTheCurrentFrame)
{
  TForm1 form;
  WidgetOf(form.Native()).show();
  TimerOf(form.Timer1->Native()).stop();
  SpeedX = 0.3f;
  SpeedY = 0.2f;
  SpeedZ = 0.1f;
  for (int i = 0; i < 5; ++i)
    form.Timer1Timer(form.Timer1);
  const QImage shown =
      WidgetOf(form.Native()).grab(QRect(0, 0, 590, 446)).toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shown, ImageOf(*BackBuffer).copy(0, 0, 590, 446));
}

} // namespace
