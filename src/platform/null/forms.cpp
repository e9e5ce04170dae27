/*
 * Plays the window in memory, with an array of pixels standing for the screen. MakeWindow and
 * Resize size that array and fill it with the background; Show and Resize then go through Expose
 * to ShowFrame, which copies the frame's pixels in. The form owns the controls and timers it
 * makes, and two file-wide limits let a test make images or timers run out.
 */
#include "platform/layout.h"
#include "platform/null/null.h"
#include "platform/pixelsurface.h"

#include <algorithm>

namespace {

long long memory = 1LL << 30;
int timersLeft = -1;

} // namespace

void SetNullMemory(long long Bytes)
{
  memory = Bytes;
}

void SetNullTimers(int Count)
{
  timersLeft = Count;
}

std::unique_ptr<TSurface> MakeSurface()
{
  return std::make_unique<TPixelSurface>(memory);
}

std::unique_ptr<TNativeForm> MakeNativeForm(TForm& Owner)
{
  return std::make_unique<TNullForm>(Owner);
}

TNullForm& NullOf(TNativeForm& Form)
{
  // Unchecked: the form must be one that MakeNativeForm here made.
  return static_cast<TNullForm&>(Form);
}

TNullEdit& NullOf(TNativeEdit& Edit)
{
  return static_cast<TNullEdit&>(Edit);
}

TNullButton& NullOf(TNativeButton& Button)
{
  return static_cast<TNullButton&>(Button);
}

TNullTimer& NullOf(TNativeTimer& Timer)
{
  return static_cast<TNullTimer&>(Timer);
}

void TNullButton::Click()
{
  if (onClick)
    onClick();
}

void TNullForm::MakeWindow(const TLayout& Layout)
{
  caption = Layout.Caption;
  width = Layout.ClientWidth;
  height = Layout.ClientHeight;
  // Widened before multiplying, so a large size does not overflow int.
  screen.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), NullBackground);
}

TNativeEdit& TNullForm::MakeEdit(const TLayoutControl& Control, const TRect& Place)
{
  // Held by pointer, so the reference returned stays valid as the vector grows.
  edits.push_back(std::make_unique<TNullEdit>());
  edits.back()->SetText(Control.Text);
  edits.back()->Place(Place);
  return *edits.back();
}

TNativeButton& TNullForm::MakeButton(const TLayoutControl&, const TRect& Place)
{
  buttons.push_back(std::make_unique<TNullButton>());
  buttons.back()->Place(Place);
  return *buttons.back();
}

TNativeTimer* TNullForm::MakeTimer(int Milliseconds, std::function<void()> Handler)
{
  if (timersLeft == 0)
    return nullptr;
  // After SetNullTimers(1), the first call makes a timer and takes the count to 0; the second
  // returns nullptr. A negative count is never lowered.
  if (timersLeft > 0)
    --timersLeft;
  timers.push_back(std::make_unique<TNullTimer>(Milliseconds, std::move(Handler)));
  return timers.back().get();
}

void TNullForm::Show()
{
  shown = true;
  Expose();
}

void TNullForm::Resize(int Width, int Height)
{
  width = std::max(Width, 0);
  height = std::max(Height, 0);
  screen.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), NullBackground);
  // The array already has its new size here, so a frame shown during the resize fits it.
  Resized();
  Expose();
}

void TNullForm::Expose()
{
  ShowFrame({0, 0, width, height}, true);
}

void TNullForm::ShowFrame(const TRect& Copy, bool)
{
  const TFramePixels frame(FramePixels(), FrameArea(), NullBackground);
  // Copy may reach past the client: at width 100, a Copy from -5 to 120 writes and counts only x 0
  // to 99.
  for (int y = std::max(Copy.Top, 0); y < std::min(Copy.Bottom, height); ++y)
    for (int x = std::max(Copy.Left, 0); x < std::min(Copy.Right, width); ++x) {
      screen[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          frame.At(x, y);
      ++copied;
    }
}
