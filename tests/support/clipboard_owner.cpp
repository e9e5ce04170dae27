// Owns the X clipboard with a text of N sevens (its one argument) and hands it to
// whoever pastes, until it is ended: a huge paste from another program. With
// --expect N, pastes instead, as another program does, and ends with 0 when it got
// a text of N units (the number it got on standard error otherwise). With --silent
// FILE, owns the clipboard and answers nobody, making FILE when it is asked.

#include <QClipboard>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int OwnInSilence(const char* Asked)
{
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c))
    return 1;
  const xcb_window_t window = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root, 0,
                    0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_intern_atom_reply_t* clipboard =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 9, "CLIPBOARD"), nullptr);
  if (!clipboard)
    return 1;
  xcb_set_selection_owner(c, window, clipboard->atom, XCB_CURRENT_TIME);
  std::free(clipboard);
  xcb_flush(c);
  while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
    if ((e->response_type & 0x7f) == XCB_SELECTION_REQUEST)
      if (std::FILE* f = std::fopen(Asked, "w"))
        std::fclose(f);
    std::free(e);
  }
  return 0;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc > 2 && std::strcmp(argv[1], "--silent") == 0)
    return OwnInSilence(argv[2]);
  QGuiApplication app(argc, argv);
  if (argc > 2 && std::strcmp(argv[1], "--expect") == 0) {
    const long long got = QGuiApplication::clipboard()->text().size();
    if (got == std::atoll(argv[2]))
      return 0;
    std::fprintf(stderr, "clipboard_owner: the clipboard holds %lld units\n", got);
    return 1;
  }
  const long long length = argc > 1 ? std::atoll(argv[1]) : 0;
  QGuiApplication::clipboard()->setText(QString(static_cast<qsizetype>(length), QLatin1Char('7')));
  return QGuiApplication::exec();
}
