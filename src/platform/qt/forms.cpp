#include "platform/forms.h"

#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/layout.h"
#include "platform/qt/application.h"
#include "platform/qt/controls.h"
#include "platform/qt/forms.h"
#include "platform/qt/x11.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QPaintEvent>
#include <QPainter>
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

TForm::TForm() : native(std::make_unique<TNativeForm>(*this))
{
}

TForm::~TForm() = default;

int TForm::ClientWidth() const
{
  return native->width();
}

int TForm::ClientHeight() const
{
  return native->height();
}

void TForm::Show()
{
  native->show();
}

void TForm::MakeWindow(const TLayout& Layout)
{
  native->MakeWindow(Layout);
}

std::unique_ptr<TObject> TForm::MakeControl(const TLayoutControl& Control)
{
  return native->MakeControl(Control);
}

TNativeTimer& TForm::MakeTimer(int Milliseconds, std::function<void()> Handler)
{
  auto* timer = new TNativeTimer(*native, Milliseconds, std::move(Handler));
  if (!timer->isActive()) {
    delete timer;
    throw EOutOfResources("Not enough timers available");
  }
  return *timer;
}

void TForm::HoldFrame()
{
  native->Hold();
}

void TForm::ReleaseFrameUnlessRemade()
{
  native->ReleaseUnlessRemade();
}

TNativeForm::TNativeForm(TForm& Owner) : owner(Owner)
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
}

void TNativeForm::FollowScreens()
{
  QRect desktop;
  for (const QScreen* s : QGuiApplication::screens())
    desktop |= s->virtualGeometry();
  if (!desktop.isEmpty())
    setMaximumSize(desktop.size());
}

void TNativeForm::MakeWindow(const TLayout& Layout)
{
  setObjectName(QString::fromStdString(Layout.Name));
  resize(Layout.ClientWidth, Layout.ClientHeight);
  designedSize = QSize(Layout.ClientWidth, Layout.ClientHeight);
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
std::unique_ptr<TObject> TNativeForm::MakeControl(const TLayoutControl& C)
{
  QWidget* control = nullptr;
  std::unique_ptr<TObject> made;
  if (C.ClassName == "TEdit") {
    auto* edit = new TNativeEdit(this);
    edit->setText(QString::fromStdU16String(C.Text));
    control = edit;
    made = std::make_unique<TEdit>(*edit);
  } else if (C.ClassName == "TButton") {
    auto* button = new TNativeButton(this);
    button->setText(QString::fromStdU16String(C.Text));
    control = button;
    made = std::make_unique<TButton>(*button);
  } else {
    throw std::runtime_error("The window's layout names an unknown control");
  }
  control->setObjectName(QString::fromStdString(C.Name));
  control->setAccessibleName(QString::fromStdU16String(C.AccessibleName));
  control->setAccessibleDescription(QString::fromStdU16String(C.AccessibleDescription));
  const TRect designed{C.Left, C.Top, C.Left + C.Width, C.Top + C.Height};
  const TAnchors anchors{C.AnchorLeft, C.AnchorTop, C.AnchorRight, C.AnchorBottom};
  const TRect g = Anchor(designed, anchors, width() - designedSize.width(), height() - designedSize.height());
  control->setGeometry(g.Left, g.Top, g.Right - g.Left, g.Bottom - g.Top);
  if (C.AnchorLeft || C.AnchorTop || C.AnchorRight || C.AnchorBottom)
    anchored.push_back({control, anchors, designed});
  return made;
}

void TNativeForm::resizeEvent(QResizeEvent* Event)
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
  owner.Resized();
}

void TNativeForm::MoveAnchored()
{
  const int dw = width() - designedSize.width();
  const int dh = height() - designedSize.height();
  for (const Anchored& a : anchored) {
    const TRect g = Anchor(a.designed, a.anchors, dw, dh);
    a.control->setGeometry(g.Left, g.Top, g.Right - g.Left, g.Bottom - g.Top);
  }
}

void TNativeForm::showEvent(QShowEvent* Event)
{
  QWidget::showEvent(Event);
  SetX11IconName(*this, windowIconText());
}
