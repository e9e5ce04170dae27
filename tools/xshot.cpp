// Saves what a window of the X server shows as a PNG: xshot TITLE FILE.PNG
// Waits up to ten seconds for a viewable window with that title.

#include <QImage>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Searches depth first, a window before its children, and returns the first viewable one whose
// title matches exactly, or 0. A window that fails the test still has its children searched.
Window Find(Display* dpy, Window w, const char* title)
{
  XWindowAttributes a;
  char* name = nullptr;
  if (XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable && XFetchName(dpy, w, &name) && name) {
    const bool match = std::strcmp(name, title) == 0;
    XFree(name);
    if (match)
      return w;
  }
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(dpy, w, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !found; ++i)
      found = Find(dpy, children[i], title);
    XFree(children);
  }
  return found;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc != 3) {
    std::fprintf(stderr, "usage: xshot TITLE FILE.PNG\n");
    return 2;
  }
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    std::fprintf(stderr, "xshot: cannot open the display\n");
    return 1;
  }
  // A window can vanish between being listed and being queried. Xlib's default handler would end
  // the program on that error; with this one the call just reports failure and the search goes on.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  Window w = 0;
  // 500 tries with 20 ms between them make the ten seconds, plus the time the searches take.
  for (int i = 0; i < 500 && !w; ++i) {
    w = Find(dpy, DefaultRootWindow(dpy), argv[1]);
    if (!w)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!w) {
    std::fprintf(stderr, "xshot: no window titled \"%s\"\n", argv[1]);
    return 1;
  }
  XWindowAttributes a;
  XGetWindowAttributes(dpy, w, &a);
  XImage* img = XGetImage(dpy, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                          AllPlanes, ZPixmap);
  if (!img)
    return 1;
  QImage out(a.width, a.height, QImage::Format_RGB32);
  // Pixel values are taken as 0xRRGGBB, with the top byte set to make them opaque.
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      out.setPixel(x, y, static_cast<QRgb>(XGetPixel(img, x, y) | 0xff000000UL));
  // The QImage holds its own copy by now, so the X image and the connection can go before saving.
  XDestroyImage(img);
  XCloseDisplay(dpy);
  return out.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
