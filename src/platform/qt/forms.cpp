#include "platform/forms.h"

#include "platform/controls.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/qt/surface.h"
#include "platform/qt/application.h"
#include "platform/qt/x11.h"
#include "ui_tform1.h"

#include <QFont>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

// The layout's resources live in this static library, where nothing else would pull
// them into the executable. Outside any namespace, as the macro declares a global.
static void InitResources()
{
  Q_INIT_RESOURCE(cubewhirl);
}

TForm::TForm(QWidget* Parent) : QWidget(Parent)
{
  // paintEvent covers every pixel itself: no erase that could flash before it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // What iconified windows and icon-name taskbars show: the application's title,
  // while the caption stays the layout's.
  setWindowIconText(ApplicationTitle());
  FollowScreens();
  connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* s) {
    connect(s, &QScreen::virtualGeometryChanged, this, [this] { FollowScreens(); });
    FollowScreens();
  });
  connect(qApp, &QGuiApplication::screenRemoved, this, [this] { FollowScreens(); });
  for (QScreen* s : QGuiApplication::screens())
    connect(s, &QScreen::virtualGeometryChanged, this, [this] { FollowScreens(); });
}

void TForm::FollowScreens()
{
  QRect desktop;
  for (const QScreen* s : QGuiApplication::screens())
    desktop |= s->virtualGeometry();
  if (!desktop.isEmpty())
    setMaximumSize(desktop.size());
}

TTimer* TForm::CreateTimer(int Milliseconds, std::function<void()> Handler)
{
  auto* timer = new TTimer(*this, Milliseconds, std::move(Handler));
  if (!timer->isActive()) {
    delete timer;
    throw EOutOfResources("Not enough timers available");
  }
  return timer;
}

void TForm::LoadLayout()
{
  InitResources();
  Ui::TForm1().setupUi(this);
  if (const QVariant height = property("fontPixelHeight"); height.isValid()) {
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(height.toInt());
    setFont(f);
  }
  designedSize = size();
  handledSize = size();
  for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    const QString anchors = child->property("anchors").toString();
    if (anchors.isEmpty())
      continue;
    const QRect g = child->geometry();
    anchored.push_back(
        {child,
         {anchors.contains(QLatin1String("akLeft")), anchors.contains(QLatin1String("akTop")),
          anchors.contains(QLatin1String("akRight")), anchors.contains(QLatin1String("akBottom"))},
         {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()}});
  }
}

void TForm::SetOnResize(std::function<void()> Handler)
{
  handledSize = size();
  onResize = std::move(Handler);
}

void TForm::resizeEvent(QResizeEvent* Event)
{
  QWidget::resizeEvent(Event);
  // Only another program can set a larger size (X11 lets it, past the window
  // manager). The window takes back the largest it can have, once the events that
  // came with it are handled, so that a newer size is not undone; only a size it
  // can have reaches the handler.
  if (size().boundedTo(maximumSize()) != size()) {
    if (!boundPending) {
      boundPending = true;
      QTimer::singleShot(0, this, [this] {
        boundPending = false;
        if (const QSize bounded = size().boundedTo(maximumSize()); bounded != size())
          resize(bounded);
      });
    }
    return;
  }
  MoveAnchored();
  // Qt also delivers the size a window was created with when it is first shown;
  // only a real change reaches the handler.
  if (onResize && size() != handledSize)
    RunResizeHandler();
}

void TForm::MoveAnchored()
{
  const int dw = width() - designedSize.width();
  const int dh = height() - designedSize.height();
  for (const Anchored& a : anchored) {
    const TRect g = Anchor(a.designed, a.anchors, dw, dh);
    a.control->setGeometry(g.Left, g.Top, g.Right - g.Left, g.Bottom - g.Top);
  }
}

void TForm::RunResizeHandler()
{
  resizing.NewSize(
      [this] {
        handledSize = size();
        Canvas.Hold();
        Guarded(onResize);
        Canvas.ReleaseUnlessRemade();
      },
      [this] { return size() != handledSize; });
}

void TForm::showEvent(QShowEvent* Event)
{
  QWidget::showEvent(Event);
  SetX11IconName(*this, windowIconText());
}

void TForm::paintEvent(QPaintEvent* Event)
{
  QPainter painter(this);
  const QRegion& region = Event->region();
  QRect image;
  if (TBitmap* shown = Canvas.shown; shown && !shown->Empty()) {
    const QImage& pixels = Canvas.held.isNull() ? ImageOf(*shown) : Canvas.held;
    if (!pixels.isNull()) {
      image = Canvas.shownArea;
      for (const QRect& r : region.intersected(image))
        painter.drawImage(r.topLeft(), pixels, r.translated(-image.topLeft()));
    }
  }
  for (const QRect& r : region.subtracted(image))
    painter.fillRect(r, palette().window());
}
