/*
 * Paints a window's frames into shared-memory buffers and gives them to the compositor on the
 * surface that Qt made for the window. Make binds wl_shm; after that a frame runs as Begin,
 * painting on Pixels, then Commit. Changes are carried between frames in two ways: each buffer's
 * stale region is what its own pixels lack, and owed is what the compositor has not been told of.
 * Releases of buffers come on a private queue that is dispatched within Begin and CanDraw, so a
 * buffer turns free only there.
 */
#include "platform/qt/wlframes.h"

#include <QGuiApplication>
#include <QSysInfo>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// One buffer on the screen, one the compositor may still read, and one to draw on: a
// compositor that releases a buffer only once it has shown the next needs no more.
constexpr std::size_t MostBuffers = 3;

} // namespace

struct TWaylandFrames::TState {
  struct TBuffer {
    wl_buffer* buffer = nullptr;
    void* memory = nullptr;
    std::size_t bytes = 0;
    QImage pixels;
    // Set by Commit and cleared by the compositor's release; until then the compositor may be
    // reading the pixels, so Free passes the buffer over.
    bool busy = false;
    QRegion stale; // where it differs from the frame to show now

    ~TBuffer()
    {
      if (buffer)
        wl_buffer_destroy(buffer);
      if (memory)
        munmap(memory, bytes);
    }
  };

  // The display and the surface are Qt's and only borrowed: the destructor leaves both alone.
  wl_display* display = nullptr;
  wl_event_queue* queue = nullptr;
  wl_registry* registry = nullptr;
  wl_shm* shm = nullptr;
  wl_surface* surface = nullptr; // the window's, as Qt last gave it
  QSize size;
  std::vector<std::unique_ptr<TBuffer>> buffers;
  TBuffer* painting = nullptr;
  // Points into buffers, so it must be cleared whenever they are.
  const TBuffer* committed = nullptr;
  QRegion owed; // changes that no commit has damaged yet

  ~TState()
  {
    // The proxies go before the queue they are attached to, which libwayland wants destroyed last.
    buffers.clear();
    if (shm)
      wl_shm_destroy(shm);
    if (registry)
      wl_registry_destroy(registry);
    if (queue)
      wl_event_queue_destroy(queue);
  }

  // The buffers' events that Qt's event thread has read; with Unread, also those that
  // have come on the connection since and are not read yet.
  bool TakeEvents(bool Unread)
  {
    // A nonzero result means that the queue already holds events, and the dispatch below takes
    // those. After a zero, a read or a cancel must follow, or other threads that read the
    // connection would wait on this one. The poll has no timeout to wait out, so nothing blocks
    // here.
    if (Unread && wl_display_prepare_read_queue(display, queue) == 0) {
      pollfd fd{wl_display_get_fd(display), POLLIN, 0};
      if (poll(&fd, 1, 0) > 0)
        wl_display_read_events(display);
      else
        wl_display_cancel_read(display);
    }
    return wl_display_dispatch_queue_pending(display, queue) >= 0;
  }

  TBuffer* Free() const
  {
    const auto free = std::find_if(buffers.begin(), buffers.end(), [](const auto& b) { return !b->busy; });
    return free != buffers.end() ? free->get() : nullptr;
  }

  TBuffer* NewBuffer()
  {
    // On an early return the buffer's destructor unmaps what was mapped. At 640 by 480 the stride
    // is 2560 bytes and the whole 1228800.
    auto b = std::make_unique<TBuffer>();
    const int stride = size.width() * 4;
    b->bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(size.height());
    const int file = memfd_create("cubewhirl-frames", MFD_CLOEXEC);
    if (file < 0)
      return nullptr;
    if (ftruncate(file, static_cast<off_t>(b->bytes)) == 0)
      b->memory = mmap(nullptr, b->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    // mmap reports failure with MAP_FAILED, not null; left so, the destructor would try to unmap
    // it.
    if (b->memory == MAP_FAILED)
      b->memory = nullptr;
    if (b->memory) {
      wl_shm_pool* pool = wl_shm_create_pool(shm, file, static_cast<std::int32_t>(b->bytes));
      b->buffer =
          wl_shm_pool_create_buffer(pool, 0, size.width(), size.height(), stride, WL_SHM_FORMAT_XRGB8888);
      wl_shm_pool_destroy(pool);
    }
    // The mapping and the pool's own duplicate of the descriptor keep the memory alive, as the
    // buffer does once the pool is destroyed.
    close(file);
    if (!b->buffer)
      return nullptr;
    static const wl_buffer_listener released = {
        [](void* Data, wl_buffer*) { static_cast<TBuffer*>(Data)->busy = false; }};
    // The listener keeps the buffer's address, which holds when the vector grows, since only the
    // owning pointers move.
    wl_buffer_add_listener(b->buffer, &released, b.get());
    b->pixels =
        QImage(static_cast<uchar*>(b->memory), size.width(), size.height(), stride, QImage::Format_RGB32);
    // No frame has been painted here yet, so the first Begin to hand it out asks for all of it.
    b->stale = QRect(QPoint(), size);
    buffers.push_back(std::move(b));
    return buffers.back().get();
  }
};

namespace {

void Global(void* Data, wl_registry* Registry, std::uint32_t Name, const char* Interface, std::uint32_t)
{
  auto* s = static_cast<TWaylandFrames::TState*>(Data);
  if (!s->shm && std::strcmp(Interface, wl_shm_interface.name) == 0)
    s->shm = static_cast<wl_shm*>(wl_registry_bind(Registry, Name, &wl_shm_interface, 1));
}

void GlobalRemoved(void*, wl_registry*, std::uint32_t)
{
}

const wl_registry_listener Globals = {Global, GlobalRemoved};

wl_surface* SurfaceOf(QWindow& Window)
{
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  return native ? static_cast<wl_surface*>(native->nativeResourceForWindow("surface", &Window)) : nullptr;
}

} // namespace

TWaylandFrames::TWaylandFrames(QWindow& Target, std::unique_ptr<TState> State)
    : target(Target), state(std::move(State))
{
}

TWaylandFrames::~TWaylandFrames() = default;

std::unique_ptr<TWaylandFrames> TWaylandFrames::Make(QWindow& Target)
{
  // The platform is tested before SurfaceOf, whose cast to wl_surface holds only on Wayland.
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ||
      QSysInfo::ByteOrder != QSysInfo::LittleEndian || !SurfaceOf(Target))
    return nullptr;
  auto s = std::make_unique<TState>();
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  s->display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
  if (!s->display)
    return nullptr;
  // The buffers' events on a queue of their own, taken when a frame needs a buffer:
  // Qt's threads are not woken for them.
  if (!(s->queue = wl_display_create_queue(s->display)))
    return nullptr;
  auto* display = static_cast<wl_display*>(wl_proxy_create_wrapper(s->display));
  if (!display)
    return nullptr;
  // The queue is set on a wrapper, so that the registry is born on it: set on the registry
  // afterwards, its first events could already have gone to Qt's queue.
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display), s->queue);
  s->registry = wl_display_get_registry(display);
  wl_proxy_wrapper_destroy(display);
  wl_registry_add_listener(s->registry, &Globals, s.get());
  // Waits until the compositor has announced its globals, so a wl_shm still unset now is not
  // offered.
  if (wl_display_roundtrip_queue(s->display, s->queue) < 0 || !s->shm)
    return nullptr;
  return std::unique_ptr<TWaylandFrames>(new TWaylandFrames(Target, std::move(s)));
}

TWaylandFrames::TBegun TWaylandFrames::Begin(QSize Size, QRegion& Region)
{
  TState& s = *state;
  s.painting = nullptr;
  // Qt makes the window's surface anew when it is shown again: its buffers start anew
  // too, none of them waiting for a release from the surface that went.
  wl_surface* surface = SurfaceOf(target);
  if (!surface)
    return TBegun::Failed;
  if (Size != s.size || surface != s.surface) {
    s.buffers.clear();
    s.committed = nullptr;
    s.size = Size;
    s.surface = surface;
    s.owed = QRect(QPoint(), Size);
  }
  // The connection is read only if the events already queued free no buffer.
  if (!s.TakeEvents(false) || (!s.Free() && !s.TakeEvents(true)))
    return TBegun::Failed;
  // Busy buffers miss the change too. With X and Y both up to date, a change A painted on X stays
  // stale in Y; when B is then painted on Y, Region grows to A and B.
  for (auto& b : s.buffers)
    b->stale |= Region;
  if (!(s.painting = s.Free()) && s.buffers.size() < MostBuffers && !(s.painting = s.NewBuffer()))
    return TBegun::Failed;
  if (!s.painting) {
    // The pixels are already accounted for in stale; owed keeps the damage for the next Commit.
    s.owed |= Region;
    return TBegun::Later;
  }
  Region = s.painting->stale & QRect(QPoint(), Size);
  return TBegun::Paint;
}

QImage& TWaylandFrames::Pixels()
{
  return state->painting->pixels;
}

bool TWaylandFrames::Commit(const QRegion& Changed)
{
  TState& s = *state;
  // Taken out, so that a Commit with no successful Begin before it returns false.
  TState::TBuffer* b = std::exchange(s.painting, nullptr);
  if (!b)
    return false;
  wl_surface* surface = s.surface;
  b->stale = QRegion();
  const QRegion damage = (Changed | std::exchange(s.owed, QRegion())) & QRect(QPoint(), s.size);
  wl_surface_attach(surface, b->buffer, 0, 0);
  // Older surfaces lack the damage_buffer request, and sending it would be a protocol error that
  // ends the connection.
  const bool inBuffer =
      wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface)) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION;
  for (const QRect& r : damage)
    (inBuffer ? wl_surface_damage_buffer : wl_surface_damage)(surface, r.x(), r.y(), r.width(), r.height());
  wl_surface_commit(surface);
  b->busy = true;
  s.committed = b;
  // EAGAIN only means that the socket is full: the requests stay buffered for a later flush.
  return wl_display_flush(s.display) >= 0 || errno == EAGAIN;
}

const QImage* TWaylandFrames::Committed() const
{
  return state->committed && state->owed.isEmpty() ? &state->committed->pixels : nullptr;
}

bool TWaylandFrames::CanDraw()
{
  TState& s = *state;
  // Another surface counts as drawable because Begin would drop the old buffers.
  return SurfaceOf(target) != s.surface ||
         (s.TakeEvents(true) && (s.Free() || s.buffers.size() < MostBuffers));
}
