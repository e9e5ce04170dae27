// The floor that the Linux program's frame under Wayland is measured against: the
// least a Wayland client does to show the same cube, turning by 0.01 radians about
// each axis every 10 ms, in a toplevel of the size the compositor gives it (or
// wlfloor WIDTH HEIGHT). Buffers of shared memory (wl_shm) drawn on by the program's
// own pixels code; at each tick, as the program commits at each, a buffer the
// compositor has released gets black over what it last showed and the visible faces,
// and only the union of this frame and the last is damaged and committed. A tick
// with no buffer free advances the angles only.

#include "core/cube.h"
#include "floor.h"
#include "core/floatrules.h"
#include "platform/graphics.h"
#include "platform/pixelsurface.h"
#include "xdg-shell-client-protocol.h"

#include <wayland-client.h>

#include <poll.h>
#include <sys/mman.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct Buffer {
  wl_buffer* buffer = nullptr;
  std::unique_ptr<TPixelSurface> pixels;
  TRect shown{}; // what the cube covered when this buffer was last drawn
  bool busy = false;
};

struct Client {
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  xdg_wm_base* shell = nullptr;
  int width = 0, height = 0;
  bool configured = false, closed = false;
  std::vector<Buffer> buffers;
};

void Global(void* Data, wl_registry* Registry, std::uint32_t Name, const char* Interface, std::uint32_t)
{
  auto* c = static_cast<Client*>(Data);
  if (std::strcmp(Interface, wl_compositor_interface.name) == 0)
    c->compositor =
        static_cast<wl_compositor*>(wl_registry_bind(Registry, Name, &wl_compositor_interface, 4));
  else if (std::strcmp(Interface, wl_shm_interface.name) == 0)
    c->shm = static_cast<wl_shm*>(wl_registry_bind(Registry, Name, &wl_shm_interface, 1));
  else if (std::strcmp(Interface, xdg_wm_base_interface.name) == 0)
    c->shell = static_cast<xdg_wm_base*>(wl_registry_bind(Registry, Name, &xdg_wm_base_interface, 1));
}

void GlobalRemoved(void*, wl_registry*, std::uint32_t)
{
}
const wl_registry_listener RegistryListener = {Global, GlobalRemoved};

void Ping(void*, xdg_wm_base* Shell, std::uint32_t Serial)
{
  xdg_wm_base_pong(Shell, Serial);
}
const xdg_wm_base_listener ShellListener = {Ping};

void SurfaceConfigure(void* Data, xdg_surface* Surface, std::uint32_t Serial)
{
  xdg_surface_ack_configure(Surface, Serial);
  static_cast<Client*>(Data)->configured = true;
}
const xdg_surface_listener SurfaceListener = {SurfaceConfigure};

void ToplevelConfigure(void* Data, xdg_toplevel*, std::int32_t Width, std::int32_t Height, wl_array*)
{
  auto* c = static_cast<Client*>(Data);
  if (Width > 0 && Height > 0) {
    c->width = Width;
    c->height = Height;
  }
}
void ToplevelClose(void* Data, xdg_toplevel*)
{
  static_cast<Client*>(Data)->closed = true;
}
// Sent only at versions above the one bound.
void ToplevelBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t)
{
}
void ToplevelCapabilities(void*, xdg_toplevel*, wl_array*)
{
}
const xdg_toplevel_listener ToplevelListener = {ToplevelConfigure, ToplevelClose, ToplevelBounds,
                                                ToplevelCapabilities};

void Released(void* Data, wl_buffer*)
{
  static_cast<Buffer*>(Data)->busy = false;
}
const wl_buffer_listener BufferListener = {Released};

// Buffers of the window's size in one pool, each black.
bool MakeBuffers(Client& C, int Count)
{
  const std::size_t stride = static_cast<std::size_t>(C.width) * 4,
                    size = stride * static_cast<std::size_t>(C.height);
  const int fd = memfd_create("wlfloor", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(size * static_cast<std::size_t>(Count))) != 0)
    return false;
  void* memory =
      mmap(nullptr, size * static_cast<std::size_t>(Count), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED)
    return false;
  wl_shm_pool* pool =
      wl_shm_create_pool(C.shm, fd, static_cast<std::int32_t>(size * static_cast<std::size_t>(Count)));
  C.buffers.resize(static_cast<std::size_t>(Count));
  for (int k = 0; k < Count; ++k) {
    Buffer& b = C.buffers[static_cast<std::size_t>(k)];
    auto* first =
        reinterpret_cast<std::uint32_t*>(static_cast<char*>(memory) + size * static_cast<std::size_t>(k));
    b.pixels = std::make_unique<TPixelSurface>(
        std::span<std::uint32_t>(first,
                                 static_cast<std::size_t>(C.width) * static_cast<std::size_t>(C.height)),
        C.width, C.height);
    b.pixels->Resize(C.width, C.height);
    b.pixels->Fill({0, 0, C.width, C.height}, clBlack);
    b.shown = {0, 0, C.width, C.height};
    b.buffer = wl_shm_pool_create_buffer(pool, static_cast<std::int32_t>(size * static_cast<std::size_t>(k)),
                                         C.width, C.height, static_cast<std::int32_t>(stride),
                                         WL_SHM_FORMAT_XRGB8888);
    wl_buffer_add_listener(b.buffer, &BufferListener, &b);
  }
  wl_shm_pool_destroy(pool);
  close(fd);
  return true;
}

} // namespace

int main(int argc, char** argv)
{
  Client c;
  c.width = argc > 2 ? std::atoi(argv[1]) : 683;
  c.height = argc > 2 ? std::atoi(argv[2]) : 446;
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "wlfloor: no Wayland display\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &RegistryListener, &c);
  wl_display_roundtrip(display);
  if (!c.compositor || !c.shm || !c.shell) {
    std::fprintf(stderr, "wlfloor: the compositor lacks wl_shm or xdg-shell\n");
    return 1;
  }
  xdg_wm_base_add_listener(c.shell, &ShellListener, nullptr);
  wl_surface* surface = wl_compositor_create_surface(c.compositor);
  xdg_surface* xdgSurface = xdg_wm_base_get_xdg_surface(c.shell, surface);
  xdg_surface_add_listener(xdgSurface, &SurfaceListener, &c);
  xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdgSurface);
  xdg_toplevel_add_listener(toplevel, &ToplevelListener, &c);
  xdg_toplevel_set_title(toplevel, "Cubewhirl floor");
  wl_surface_commit(surface);
  while (!c.configured && wl_display_dispatch(display) >= 0) {
  }
  if (c.width <= 0 || c.height <= 0 || !MakeBuffers(c, 3)) {
    std::fprintf(stderr, "wlfloor: no buffers of %d x %d\n", c.width, c.height);
    return 1;
  }
  // The first frame whole.
  wl_surface_attach(surface, c.buffers[0].buffer, 0, 0);
  wl_surface_damage_buffer(surface, 0, 0, c.width, c.height);
  c.buffers[0].busy = true;
  wl_surface_commit(surface);

  FillFaces();
  const float centreX = static_cast<float>(c.width) / 2, centreY = static_cast<float>(c.height) / 2;
  float angleX = 0, angleY = 0, angleZ = 0;
  TRect lastDrawn{0, 0, c.width, c.height};
  const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
  const itimerspec every{{0, 10'000'000}, {0, 10'000'000}};
  timerfd_settime(timer, 0, &every, nullptr);
  while (!c.closed) {
    wl_display_flush(display);
    pollfd fds[2] = {{wl_display_get_fd(display), POLLIN, 0}, {timer, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0)
      break;
    if (fds[0].revents & POLLIN) {
      if (wl_display_dispatch(display) < 0)
        break;
    }
    if (!(fds[1].revents & POLLIN))
      continue;
    std::uint64_t expirations = 0;
    if (read(timer, &expirations, sizeof expirations) != sizeof expirations)
      continue;
    // Ticks missed are dropped, not made up.
    TryStoreSingle(angleX, TExtended(angleX) + 0.01f);
    TryStoreSingle(angleY, TExtended(angleY) + 0.01f);
    TryStoreSingle(angleZ, TExtended(angleZ) + 0.01f);
    Buffer* free = nullptr;
    for (Buffer& b : c.buffers)
      if (!b.busy)
        free = &b;
    if (!free)
      continue;
    RotateVertices(angleX, angleY, angleZ);
    free->pixels->Fill(free->shown, clBlack);
    const TRect drawn = DrawFaces(*free->pixels, centreX, centreY);
    // The buffer is black but for this frame; the one on screen, but for the last.
    const TRect damage = Intersection(Union(lastDrawn, drawn), TRect{0, 0, c.width, c.height});
    free->shown = lastDrawn = drawn;
    wl_surface_attach(surface, free->buffer, 0, 0);
    wl_surface_damage_buffer(surface, damage.Left, damage.Top, damage.Right - damage.Left,
                             damage.Bottom - damage.Top);
    free->busy = true;
    wl_surface_commit(surface);
  }
  return 0;
}
