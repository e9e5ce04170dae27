#include "platform/qt/forms.h"

#include "platform/layout.h"
#include "platform/qt/application.h"
#include "platform/qt/controls.h"
#include "platform/qt/framewindow.h"
#include "platform/qt/x11.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QResizeEvent>
#include <QScreen>

#include <stdexcept>

// The layouts and the icon live in this static library, where nothing else would
// pull them into the executable. Outside any namespace, as the macro declares a
// global.
static void InitResources()
{
  Q_INIT_RESOURCE(cubewhirl);
}

std::string LayoutText(const char* Name)
{
  InitResources();
  QFile file(QStringLiteral(":/") + QString::fromUtf8(Name));
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("The window's layout cannot be read");
  return file.readAll().toStdString();
}

std::unique_ptr<TNativeForm> MakeNativeForm(TForm& Owner)
{
  return std::make_unique<TQtForm>(Owner);
}

TQtForm& WidgetOf(TNativeForm& Form)
{
  return static_cast<TQtForm&>(Form);
}

TNativeTimer* TQtForm::MakeTimer(int Milliseconds, std::function<void()> Handler)
{
  auto* timer = new TQtTimer(*this, Milliseconds, std::move(Handler));
  if (!timer->isActive()) {
    delete timer;
    return nullptr;
  }
  return timer;
}

TQtForm::TQtForm(TForm& Owner) : TNativeForm(Owner)
{
  // paintEvent covers every pixel itself: no erase that could flash before it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // What iconified windows and icon-name taskbars show: the application's title,
  // while the caption stays the layout's.
  setWindowIconText(ApplicationTitleText());
  FollowScreens();
  connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* s) {
    connect(s, &QScreen::virtualGeometryChanged, this, [this] { FollowScreens(); });
    FollowScreens();
  });
  connect(qApp, &QGuiApplication::screenRemoved, this, [this] { FollowScreens(); });
  for (QScreen* s : QGuiApplication::screens())
    connect(s, &QScreen::virtualGeometryChanged, this, [this] { FollowScreens(); });
  SetLoopHolder([this](const THeldWork& Work, THeld Where) { HoldLoop(Work, Where); });
}

void TQtForm::FollowScreens()
{
  EndAside();
  QRect desktop;
  for (const QScreen* s : QGuiApplication::screens())
    desktop |= s->virtualGeometry();
  if (!desktop.isEmpty())
    setMaximumSize(desktop.size());
}

void TQtForm::MakeWindow(const TLayout& Layout)
{
  setObjectName(QString::fromStdString(Layout.Name));
  resize(Layout.ClientWidth, Layout.ClientHeight);
  setWindowTitle(QString::fromStdU16String(Layout.Caption));
  QIcon icon;
  icon.addFile(QStringLiteral(":/MAINICON"));
  setWindowIcon(icon);
  setAccessibleDescription(QString::fromStdU16String(Layout.AccessibleDescription));
  if (Layout.FontPixelHeight > 0) {
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(Layout.FontPixelHeight);
    setFont(f);
  }
}

// Made in tab order, which the focus chain follows.
TNativeEdit& TQtForm::MakeEdit(const TLayoutControl& C, const TRect& Place)
{
  auto* edit = new TQtEdit(this);
  edit->setText(QString::fromStdU16String(C.Text));
  TakeLayout(*edit, C, Place);
  return *edit;
}

TNativeButton& TQtForm::MakeButton(const TLayoutControl& C, const TRect& Place)
{
  auto* button = new TQtButton(this);
  button->setText(QString::fromStdU16String(C.Text));
  TakeLayout(*button, C, Place);
  return *button;
}

void TQtForm::TakeLayout(QWidget& Control, const TLayoutControl& C, const TRect& Place)
{
  Control.setObjectName(QString::fromStdString(C.Name));
  Control.setAccessibleName(QString::fromStdU16String(C.AccessibleName));
  Control.setAccessibleDescription(QString::fromStdU16String(C.AccessibleDescription));
  PlaceWidget(Control, Place);
}

void TQtForm::resizeEvent(QResizeEvent* Event)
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
  Resized();
  if (frameWindow)
    frameWindow->Check(rect(), Controls());
}

void TQtForm::showEvent(QShowEvent* Event)
{
  QWidget::showEvent(Event);
  SetX11IconName(*this, windowIconText());
}
