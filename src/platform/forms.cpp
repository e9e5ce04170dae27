// What the form does alike on every platform: loading its layout by name, anchoring,
// and running its resize handler.

#include "platform/forms.h"

#include "platform/errors.h"
#include "platform/layout.h"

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

void TResizeGuard::NewSize(const std::function<void()>& Handle, const std::function<bool()>& Changed)
{
  if (running) {
    waiting = true;
    return;
  }
  running = true;
  do {
    waiting = false;
    Handle();
  } while (waiting && Changed());
  running = false;
}

void TForm::LoadLayout(const char* Name)
{
  const TLayout layout = ReadLayout(LayoutText(Name));
  MakeWindow(layout);
  for (const TLayoutControl& c : layout.Controls)
    components.emplace_back(c.Name, MakeControl(c));
  handledWidth = ClientWidth();
  handledHeight = ClientHeight();
}

TTimer* TForm::CreateTimer(int Milliseconds, std::function<void()> Handler)
{
  timers.push_back(std::make_unique<TTimer>(MakeTimer(Milliseconds, std::move(Handler))));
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
  const auto changed = [this] { return ClientWidth() != handledWidth || ClientHeight() != handledHeight; };
  // A window is also told the size it was made with when it is first shown; only a
  // real change reaches the handler.
  if (!onResize || !changed())
    return;
  resizing.NewSize(
      [this] {
        handledWidth = ClientWidth();
        handledHeight = ClientHeight();
        HoldFrame();
        Guarded(onResize);
        ReleaseFrameUnlessRemade();
      },
      changed);
}
