// What the form does alike on every platform: loading its layout by name, choosing
// and anchoring its controls, running its resize handler, and choosing what part of a
// frame travels to the screen.

#include "platform/forms.h"

#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/layout.h"
#include "platform/messagebox.h"
#include "platform/surface.h"

#include <stdexcept>

TRect Anchor(const TRect& Designed, TAnchors Anchors, int DW, int DH)
{
  TRect r = Designed;
  if (Anchors.Right && Anchors.Left) {
    r.Right += DW;
  } else if (Anchors.Right) {
    r.Left += DW;
    r.Right += DW;
  }
  if (Anchors.Bottom && Anchors.Top) {
    r.Bottom += DH;
  } else if (Anchors.Bottom) {
    r.Top += DH;
    r.Bottom += DH;
  }
  return r;
}

void TResizeGuard::NewSize(std::function<void()> Handle, std::function<bool()> Changed)
{
  if (running) {
    waiting = true;
    return;
  }
  running = true;
  waiting = false;
  Handle();
  AfterOpenBoxes([this, Handle = std::move(Handle), Changed = std::move(Changed)]() mutable {
    running = false;
    if (waiting && Changed())
      NewSize(std::move(Handle), std::move(Changed));
  });
}

TForm::TForm() : native(MakeNativeForm(*this))
{
}

TForm::~TForm() = default;

int TForm::ClientWidth() const
{
  return native->ClientWidth();
}

int TForm::ClientHeight() const
{
  return native->ClientHeight();
}

void TForm::Show()
{
  native->Show();
}

void TForm::LoadLayout(const char* Name)
{
  const TLayout layout = ReadLayout(LayoutText(Name));
  native->MakeWindow(layout);
  layoutWidth = layout.ClientWidth;
  layoutHeight = layout.ClientHeight;
  // Made in tab order, which the focus follows.
  for (const TLayoutControl& c : layout.Controls) {
    Anchored a{nullptr,
               {c.Left, c.Top, c.Left + c.Width, c.Top + c.Height},
               {c.AnchorLeft, c.AnchorTop, c.AnchorRight, c.AnchorBottom}};
    if (c.ClassName == "TEdit") {
      TNativeEdit& edit = native->MakeEdit(c, PlaceOf(a));
      a.control = &edit;
      components.emplace_back(c.Name, std::make_unique<TEdit>(edit));
    } else if (c.ClassName == "TButton") {
      TNativeButton& button = native->MakeButton(c, PlaceOf(a));
      a.control = &button;
      components.emplace_back(c.Name, std::make_unique<TButton>(button));
    } else {
      throw std::runtime_error("The window's layout names an unknown control");
    }
    anchored.push_back(a);
  }
  handledWidth = ClientWidth();
  handledHeight = ClientHeight();
}

TRect TForm::PlaceOf(const Anchored& Control) const
{
  const auto scaled = [this](int Pixels) { return native->Scaled(Pixels); };
  const TRect& l = Control.layout;
  const TRect designed{scaled(l.Left), scaled(l.Top), scaled(l.Right), scaled(l.Bottom)};
  return Anchor(designed, Control.anchors, ClientWidth() - scaled(layoutWidth),
                ClientHeight() - scaled(layoutHeight));
}

void TForm::PlaceControls()
{
  for (const Anchored& a : anchored)
    a.control->Place(PlaceOf(a));
}

TTimer* TForm::CreateTimer(int Milliseconds, std::function<void()> Handler)
{
  TNativeTimer* made = native->MakeTimer(Milliseconds, std::move(Handler));
  if (!made)
    throw EOutOfResources("Not enough timers available");
  timers.push_back(std::make_unique<TTimer>(*made));
  return timers.back().get();
}

void TForm::SetOnResize(std::function<void()> Handler)
{
  handledWidth = ClientWidth();
  handledHeight = ClientHeight();
  onResize = std::move(Handler);
}

void TForm::Resized()
{
  PlaceControls();
  const auto changed = [this] { return ClientWidth() != handledWidth || ClientHeight() != handledHeight; };
  // A window is also told the size it was made with when it is first shown; only a
  // real change reaches the handler.
  if (!onResize || !changed())
    return;
  resizing.NewSize(
      [this] {
        handledWidth = ClientWidth();
        handledHeight = ClientHeight();
        Canvas.Hold();
        Guarded(onResize);
        Canvas.ReleaseUnlessRemade();
      },
      changed);
}

void TNativeForm::Resized()
{
  owner.Resized();
}

void TNativeForm::Rescaled()
{
  owner.PlaceControls();
}

TSurface* TNativeForm::FramePixels() const
{
  return owner.Canvas.Pixels();
}

TRect TNativeForm::FrameArea() const
{
  return owner.Canvas.shownArea;
}

TWindowCanvas::TWindowCanvas(TForm& Owner) : form(Owner)
{
}

TWindowCanvas::~TWindowCanvas() = default;

void TWindowCanvas::Draw(int X, int Y, TBitmap& Graphic)
{
  held.reset();
  const TRect area = Graphic.Empty() ? TRect{} : TRect{X, Y, X + Graphic.Width(), Y + Graphic.Height()};
  // The same bitmap in the same place: only what drawing changed on it travels.
  // Anything else sends the old place and the new one whole.
  const bool sameImage = shown == &Graphic && shownArea == area;
  TRect changed = Graphic.TakeChanged();
  changed = changed.IsEmpty()
                ? TRect{}
                : TRect{changed.Left + X, changed.Top + Y, changed.Right + X, changed.Bottom + Y};
  const TRect copy = sameImage ? changed : Union(shownArea, area);
  shown = &Graphic;
  shownArea = area;
  // Not cut to the client here: every platform's window shows only what lies in it,
  // and the client's size is not asked for at every tick.
  lastCopy = copy;
  if (!lastCopy.IsEmpty())
    form.native->ShowFrame(lastCopy, !sameImage);
}

void TWindowCanvas::Hold()
{
  // Held already: no tick has drawn since the last resize, and the frame held then is
  // still the last one drawn; what the bitmap has now is an image nothing drew on.
  if (shown && !held)
    shown->Surface().KeepReplaced(true);
}

void TWindowCanvas::ReleaseUnlessRemade()
{
  if (!shown)
    return;
  TSurface& now = shown->Surface();
  now.KeepReplaced(false);
  // Remade: the frame it had is what the window goes on showing.
  if (std::unique_ptr<TSurface> replaced = now.TakeReplaced())
    held = std::move(replaced);
}

TSurface* TWindowCanvas::Pixels() const
{
  if (held)
    return held.get();
  return shown && !shown->Empty() ? &shown->Surface() : nullptr;
}
