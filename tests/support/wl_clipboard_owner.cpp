// Owns a Wayland compositor's clipboard with a text of N sevens and hands it to
// whoever pastes, slowly: wl_clipboard_owner N ASKED GO. Once asked, it makes the file
// ASKED and writes a few sevens at a time, often enough that the reader never waits
// long, until the file GO is there; then the rest at once. So the paste lasts as long
// as the test wants it to. It makes the file ASKED.ready once it owns the clipboard.
// weston keeps a copy of its own of each new selection, which it asks for as the
// selection is set: that one is written whole at once.

#include <wayland-client.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

struct TOwner {
  wl_seat* seat = nullptr;
  wl_data_device_manager* manager = nullptr;
  long long length = 0;
  std::string asked, go;
  bool owned = false;
};

void Touch(const std::string& Path)
{
  if (std::FILE* f = std::fopen(Path.c_str(), "w"))
    std::fclose(f);
}

bool WriteAll(int Fd, const char* Data, std::size_t Size)
{
  while (Size > 0) {
    const ssize_t n = write(Fd, Data, Size);
    if (n <= 0)
      return false;
    Data += n;
    Size -= static_cast<std::size_t>(n);
  }
  return true;
}

void Send(void* Data, wl_data_source*, const char*, int Fd)
{
  const auto* o = static_cast<TOwner*>(Data);
  const std::vector<char> sevens(1 << 20, '7');
  long long left = o->length;
  if (o->owned)
    Touch(o->asked);
  constexpr long long Trickle = 16;
  while (o->owned && left > Trickle && access(o->go.c_str(), F_OK) != 0) {
    if (!WriteAll(Fd, sevens.data(), Trickle))
      return (void)close(Fd);
    left -= Trickle;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  while (left > 0) {
    const std::size_t n =
        static_cast<std::size_t>(std::min<long long>(left, static_cast<long long>(sevens.size())));
    if (!WriteAll(Fd, sevens.data(), n))
      break;
    left -= static_cast<long long>(n);
  }
  close(Fd);
}

void Cancelled(void*, wl_data_source*)
{
  std::exit(0);
}

void Target(void*, wl_data_source*, const char*)
{
}

const wl_data_source_listener SourceListener = {Target, Send, Cancelled, nullptr, nullptr, nullptr};

void Global(void* Data, wl_registry* Registry, std::uint32_t Name, const char* Interface, std::uint32_t)
{
  auto* o = static_cast<TOwner*>(Data);
  if (std::strcmp(Interface, wl_seat_interface.name) == 0 && !o->seat)
    o->seat = static_cast<wl_seat*>(wl_registry_bind(Registry, Name, &wl_seat_interface, 1));
  else if (std::strcmp(Interface, wl_data_device_manager_interface.name) == 0)
    o->manager = static_cast<wl_data_device_manager*>(
        wl_registry_bind(Registry, Name, &wl_data_device_manager_interface, 1));
}

void GlobalRemoved(void*, wl_registry*, std::uint32_t)
{
}

const wl_registry_listener Globals = {Global, GlobalRemoved};

} // namespace

int main(int argc, char** argv)
{
  if (argc != 4) {
    std::fprintf(stderr, "usage: wl_clipboard_owner N ASKED GO\n");
    return 2;
  }
  // A reader that goes away closes its end: the write fails, and this goes on.
  std::signal(SIGPIPE, SIG_IGN);
  TOwner o;
  o.length = std::atoll(argv[1]);
  o.asked = argv[2];
  o.go = argv[3];
  wl_display* display = wl_display_connect(nullptr);
  if (!display)
    return 1;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &Globals, &o);
  if (wl_display_roundtrip(display) < 0 || !o.seat || !o.manager)
    return 1;
  wl_data_source* source = wl_data_device_manager_create_data_source(o.manager);
  wl_data_source_add_listener(source, &SourceListener, &o);
  for (const char* type : {"text/plain;charset=utf-8", "text/plain"})
    wl_data_source_offer(source, type);
  wl_data_device* device = wl_data_device_manager_get_data_device(o.manager, o.seat);
  // The first selection of a new compositor needs no serial of an input event.
  wl_data_device_set_selection(device, source, 0);
  if (wl_display_roundtrip(display) < 0)
    return 1;
  o.owned = true;
  Touch(o.asked + ".ready");
  while (wl_display_dispatch(display) >= 0) {
  }
  return 0;
}
