#include "platform/qt/x11frames.h"

#include "platform/qt/surface.h"
#include "platform/qt/x11.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <optional>
#include <vector>

#include <unistd.h>

namespace {

// Once the server has done what Qt asked of it so far: Qt's connection and this one
// reach it apart.
void AfterQtsRequests()
{
  xcb_connection_t* qt = QtXcbConnection();
  std::free(xcb_get_input_focus_reply(qt, xcb_get_input_focus(qt), nullptr));
}

// Whether the server takes the frame's pixels as they lie in memory: 32 bits a pixel,
// red, green and blue in the low three bytes as the host orders them.
bool PixelsAsTheFrames(xcb_connection_t* Connection, xcb_window_t Window)
{
  auto attributes = XcbReply(
      xcb_get_window_attributes_reply(Connection, xcb_get_window_attributes(Connection, Window), nullptr));
  auto geometry = XcbReply(xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, Window), nullptr));
  if (!attributes || !geometry || geometry->depth != 24)
    return false;
  const xcb_setup_t* setup = xcb_get_setup(Connection);
  const auto order =
      std::endian::native == std::endian::little ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST;
  if (setup->image_byte_order != order)
    return false;
  bool thirtyTwo = false;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f))
    if (f.data->depth == 24)
      thirtyTwo = f.data->bits_per_pixel == 32;
  if (!thirtyTwo)
    return false;
  for (auto s = xcb_setup_roots_iterator(setup); s.rem > 0; xcb_screen_next(&s))
    for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem > 0; xcb_depth_next(&d))
      for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v))
        if (v.data->visual_id == attributes->visual)
          return d.data->depth == 24 && v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                 v.data->red_mask == 0xff0000 && v.data->green_mask == 0xff00 && v.data->blue_mask == 0xff;
  return false;
}

} // namespace

struct TX11Frames::TState {
  xcb_connection_t* connection = nullptr;
  xcb_window_t window = 0;
  xcb_gcontext_t gc = 0;
  // The memories attached, the newest last: the frame and the one held over a resize.
  struct TSegment {
    std::uint64_t serial;
    xcb_shm_seg_t segment;
  };
  std::vector<TSegment> segments;
  // The request after the last put, answered once the server has read it.
  std::optional<unsigned int> read;
  TState() = default;
  TState(const TState&) = delete;
  TState& operator=(const TState&) = delete;
  ~TState()
  {
    if (connection)
      xcb_disconnect(connection);
  }
  void Wait()
  {
    if (read)
      std::free(xcb_get_input_focus_reply(connection, {*std::exchange(read, std::nullopt)}, nullptr));
    // What the server says of a window already gone is of no use to anyone.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection))
      std::free(event);
  }
};

namespace {

// Those whose put the server may not have read yet: a frame's pixels are written only
// once it has. One form has one; the tests may have more.
std::vector<TX11Frames::TState*> putting;

void WaitForReaders()
{
  for (TX11Frames::TState* s : putting)
    s->Wait();
  putting.clear();
}

} // namespace

std::unique_ptr<TX11Frames> TX11Frames::Make(QWindow& Target)
{
  const std::string display = QtX11DisplayName();
  if (display.empty() || !QtXcbConnection())
    return nullptr;
  auto state = std::make_unique<TState>();
  state->connection = xcb_connect(display.c_str(), nullptr);
  xcb_connection_t* c = state->connection;
  if (xcb_connection_has_error(c))
    return nullptr;
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
  if (!shm || !shm->present)
    return nullptr;
  auto version = XcbReply(xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr));
  if (!version || version->major_version < 1 || (version->major_version == 1 && version->minor_version < 2))
    return nullptr;
  // The window exists on the server before this connection names it.
  AfterQtsRequests();
  state->window = static_cast<xcb_window_t>(Target.winId());
  if (!PixelsAsTheFrames(c, state->window))
    return nullptr;
  state->gc = xcb_generate_id(c);
  const std::uint32_t noExposures = 0;
  if (auto error = XcbReply(xcb_request_check(
          c, xcb_create_gc_checked(c, state->gc, state->window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures))))
    return nullptr;
  return std::unique_ptr<TX11Frames>(new TX11Frames(Target, std::move(state)));
}

TX11Frames::TX11Frames(QWindow& Target, std::unique_ptr<TState> State)
    : target(Target), state(std::move(State))
{
}

TX11Frames::~TX11Frames()
{
  std::erase(putting, state.get());
  state->Wait();
}

bool TX11Frames::Attach(int File, std::uint64_t Serial)
{
  auto& segments = state->segments;
  if (!segments.empty() && segments.back().serial == Serial)
    return true;
  if (auto s = std::find_if(segments.begin(), segments.end(),
                            [&](const TState::TSegment& x) { return x.serial == Serial; });
      s != segments.end()) {
    std::rotate(s, s + 1, segments.end());
    return true;
  }
  // The server holds a memory until it is detached: two at most, the older goes.
  if (segments.size() == 2) {
    xcb_shm_detach(state->connection, segments.front().segment);
    segments.erase(segments.begin());
  }
  const xcb_shm_seg_t segment = xcb_generate_id(state->connection);
  // The connection sends the file and closes it: it is given one of its own.
  const int file = dup(File);
  if (file < 0)
    return false;
  // Once a size: a server that can't map the memory says so now, not by drawing nothing.
  if (auto error = XcbReply(xcb_request_check(
          state->connection, xcb_shm_attach_fd_checked(state->connection, segment, file, 1))))
    return false;
  segments.push_back({Serial, segment});
  return true;
}

void TX11Frames::Fill(const QRegion& Region, QColor Color)
{
  if (Region.isEmpty())
    return;
  const std::uint32_t pixel = Color.rgb() & 0xffffffu;
  xcb_change_gc(state->connection, state->gc, XCB_GC_FOREGROUND, &pixel);
  std::vector<xcb_rectangle_t> rects;
  for (const QRect& r : Region)
    rects.push_back({static_cast<std::int16_t>(r.x()), static_cast<std::int16_t>(r.y()),
                     static_cast<std::uint16_t>(r.width()), static_cast<std::uint16_t>(r.height())});
  xcb_poly_fill_rectangle(state->connection, state->window, state->gc,
                          static_cast<std::uint32_t>(rects.size()), rects.data());
}

bool TX11Frames::Put(TQtSurface* Frame, const QRect& Image, const QRegion& Region, QColor Background)
{
  xcb_connection_t* c = state->connection;
  // A window that Qt made anew is one this connection has not checked.
  if (xcb_connection_has_error(c) || static_cast<xcb_window_t>(target.winId()) != state->window)
    return false;
  if (std::exchange(windowChanged, false))
    AfterQtsRequests();
  const bool pixels = Frame && Frame->HasPixels();
  QRect live;
  if (pixels) {
    const auto shared = Frame->Shared();
    if (!shared || !Attach(shared->File, shared->Serial))
      return false;
    live = Frame->Live().translated(Image.topLeft());
    for (const QRect& r : Region.intersected(live))
      xcb_shm_put_image(c, state->window, state->gc, static_cast<std::uint16_t>(live.width()),
                        static_cast<std::uint16_t>(live.height()),
                        static_cast<std::uint16_t>(r.x() - live.x()),
                        static_cast<std::uint16_t>(r.y() - live.y()), static_cast<std::uint16_t>(r.width()),
                        static_cast<std::uint16_t>(r.height()), static_cast<std::int16_t>(r.x()),
                        static_cast<std::int16_t>(r.y()), 24, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                        state->segments.back().segment, 0);
  }
  const QRect image = pixels ? Image : QRect();
  Fill(Region.intersected(image).subtracted(live), Qt::black);
  Fill(Region.subtracted(image), Background);
  if (!live.isEmpty()) {
    // Puts with no drawing between them (exposures): only the last answer matters,
    // and one never read would be kept for ever.
    if (state->read)
      xcb_discard_reply(c, *state->read);
    state->read = xcb_get_input_focus(c).sequence;
    if (std::find(putting.begin(), putting.end(), state.get()) == putting.end())
      putting.push_back(state.get());
    Frame->OnceBeforeWriting(&WaitForReaders);
  }
  return xcb_flush(c) > 0;
}
