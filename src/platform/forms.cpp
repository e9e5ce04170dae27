#include "platform/forms.h"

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
