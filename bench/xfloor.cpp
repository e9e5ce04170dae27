// The floor that the Linux program's frame under X is measured against: the least an
// X client does to show the same cube, turning by 0.01 radians about each axis every
// 10 ms, in a window of the size given (xfloor WIDTH HEIGHT). A shared-memory image
// of the window's size (MIT-SHM) drawn on by the program's own pixels code; at each
// tick, black over what the last frame covered, the visible faces, and one put of
// the two frames' union, the next tick waiting for the server to have read it.

#include "core/cube.h"
#include "floor.h"
#include "core/floatrules.h"
#include "platform/graphics.h"
#include "platform/pixelsurface.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

timespec After(timespec T, long Nanoseconds)
{
  T.tv_nsec += Nanoseconds;
  while (T.tv_nsec >= 1'000'000'000) {
    T.tv_nsec -= 1'000'000'000;
    ++T.tv_sec;
  }
  return T;
}

bool Before(const timespec& A, const timespec& B)
{
  return A.tv_sec < B.tv_sec || (A.tv_sec == B.tv_sec && A.tv_nsec < B.tv_nsec);
}

} // namespace

int main(int argc, char** argv)
{
  const int width = argc > 2 ? std::atoi(argv[1]) : 683, height = argc > 2 ? std::atoi(argv[2]) : 446;
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy || width <= 0 || height <= 0 || !XShmQueryExtension(dpy)) {
    std::fprintf(stderr, "xfloor: no display with shared memory, or no size\n");
    return 1;
  }
  const int screen = DefaultScreen(dpy);
  const Window window = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, static_cast<unsigned>(width),
                                            static_cast<unsigned>(height), 0, 0, 0);
  XStoreName(dpy, window, "Cubewhirl floor");
  Atom close = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(dpy, window, &close, 1);
  XSelectInput(dpy, window, ExposureMask);
  const GC gc = XCreateGC(dpy, window, 0, nullptr);

  XShmSegmentInfo segment{};
  XImage* image = XShmCreateImage(dpy, DefaultVisual(dpy, screen), 24, ZPixmap, nullptr, &segment,
                                  static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (!image || image->bytes_per_line != width * 4) {
    std::fprintf(stderr, "xfloor: no 32-bit shared image\n");
    return 1;
  }
  segment.shmid =
      shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
  segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  segment.readOnly = False;
  if (segment.shmaddr == reinterpret_cast<char*>(-1) || !XShmAttach(dpy, &segment)) {
    std::fprintf(stderr, "xfloor: no shared memory\n");
    return 1;
  }
  XSync(dpy, False);
  shmctl(segment.shmid, IPC_RMID, nullptr);
  const int completion = XShmGetEventBase(dpy) + ShmCompletion;

  auto* first = reinterpret_cast<std::uint32_t*>(image->data);
  TPixelSurface pixels({first, static_cast<std::size_t>(width) * static_cast<std::size_t>(height)}, width,
                       height);
  pixels.Resize(width, height);
  XMapWindow(dpy, window);

  FillFaces();
  const float centreX = static_cast<float>(width) / 2, centreY = static_cast<float>(height) / 2;
  float angleX = 0, angleY = 0, angleZ = 0;
  TRect last{0, 0, width, height};
  bool reading = false; // the server has not yet read the last put
  timespec next{};
  clock_gettime(CLOCK_MONOTONIC, &next);
  for (;;) {
    while (XPending(dpy) || reading) {
      XEvent e;
      XNextEvent(dpy, &e);
      if (e.type == completion)
        reading = false;
      else if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == close)
        return 0;
      else if (e.type == Expose && !reading) {
        XShmPutImage(dpy, window, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width),
                     static_cast<unsigned>(height), True);
        reading = true;
      }
    }
    next = After(next, 10'000'000);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Behind: the ticks missed are dropped, not made up.
    while (Before(next, now))
      next = After(next, 10'000'000);
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);

    TryStoreSingle(angleX, static_cast<long double>(angleX) + 0.01f);
    TryStoreSingle(angleY, static_cast<long double>(angleY) + 0.01f);
    TryStoreSingle(angleZ, static_cast<long double>(angleZ) + 0.01f);
    RotateVertices(angleX, angleY, angleZ);
    pixels.Fill(last, clBlack);
    const TRect drawn = DrawFaces(pixels, centreX, centreY);
    const TRect copy = Intersection(Union(last, drawn), TRect{0, 0, width, height});
    last = drawn;
    if (!copy.IsEmpty()) {
      XShmPutImage(dpy, window, gc, image, copy.Left, copy.Top, copy.Left, copy.Top,
                   static_cast<unsigned>(copy.Right - copy.Left),
                   static_cast<unsigned>(copy.Bottom - copy.Top), True);
      reading = true;
      XFlush(dpy);
    }
  }
}
