/*
 * Reads another program's X11 selection on a worker thread with its own connection, while the
 * caller turns a nested event loop. The worker asks the owner for UTF-8, gathers the bytes whole
 * or in pieces, decodes them and runs Then, then marks itself finished and posts a quit to that
 * loop. If the loop ends before that, the caller writes to a pipe that wakes the worker. The
 * results are plain locals of the caller, which reads them only after the join.
 */
#include "platform/qt/selectionread.h"

#include "platform/qt/x11.h"

#include <QEventLoop>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// As long as QClipboard waits for each answer of an owner.
constexpr std::chrono::milliseconds Patience{5000};
// A property is read this many 32-bit units at a time (1 MB).
constexpr std::uint32_t ReadUnits = 1u << 18;

// What came of a transfer: the owner's bytes, or a refusal, or silence (which
// QClipboard answers with an empty text too).
struct TTransfer {
  enum { Bytes, Refused, Silent } outcome;
  QByteArray bytes;
};

class TTransferer {
public:
  TTransferer(const char* DisplayName, int Cancel) : cancel(Cancel)
  {
    int screenNumber = 0;
    connection = xcb_connect(DisplayName, &screenNumber);
    // xcb_connect gives an object even when it fails, which the destructor still has to release.
    // Returning here leaves window at 0, and so Ok() false.
    if (xcb_connection_has_error(connection))
      return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
      xcb_screen_next(&screens);
    if (screens.rem == 0)
      return;
    // A window that is never mapped: it only names the requestor and holds the property. Without
    // the property-change mask, the pieces of an incremental transfer would arrive unnoticed.
    window = xcb_generate_id(connection);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  }
  ~TTransferer() { xcb_disconnect(connection); }
  TTransferer(const TTransferer&) = delete;
  TTransferer& operator=(const TTransferer&) = delete;

  bool Ok() const { return window != 0 && !xcb_connection_has_error(connection); }

  // The selection in UTF-8, as its owner gives it, at once or in increments.
  TTransfer Read(xcb_atom_t Selection)
  {
    const xcb_atom_t utf8 = Atom("UTF8_STRING"), incr = Atom("INCR"), property = Atom("CUBEWHIRL_PASTE");
    if (utf8 == XCB_NONE || incr == XCB_NONE || property == XCB_NONE)
      return {TTransfer::Refused, {}};
    xcb_convert_selection(connection, window, Selection, utf8, property, XCB_CURRENT_TIME);
    std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> notified =
        Next([&](const xcb_generic_event_t* E) {
          // The mask drops the top bit, which is set on events sent by another client, as an
          // owner's answer is.
          const auto* n = reinterpret_cast<const xcb_selection_notify_event_t*>(E);
          return (E->response_type & 0x7f) == XCB_SELECTION_NOTIFY && n->requestor == window;
        });
    if (!notified)
      return {TTransfer::Silent, {}};
    if (reinterpret_cast<const xcb_selection_notify_event_t*>(notified.get())->property == XCB_NONE)
      return {TTransfer::Refused, {}};
    TTransfer t{TTransfer::Bytes, {}};
    xcb_atom_t type = XCB_NONE;
    if (!Take(property, t.bytes, type))
      return {TTransfer::Refused, {}};
    if (type == incr) {
      // Taking the property asked for the first piece; an empty one ends it.
      t.bytes.clear();
      // Each Take deletes the property, which asks the owner for the next piece: 2.5 MB sent as 1,
      // 1 and 0.5 MB takes a fourth, empty round to end.
      for (;;) {
        // Only new values count, as our own deletions raise property events too. The event for the
        // INCR property itself came ahead of the owner's answer, and the first Next discarded it.
        const auto piece = Next([&](const xcb_generic_event_t* E) {
          const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(E);
          return (E->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && p->window == window &&
                 p->atom == property && p->state == XCB_PROPERTY_NEW_VALUE;
        });
        if (!piece)
          return {TTransfer::Silent, {}};
        const qsizetype before = t.bytes.size();
        if (!Take(property, t.bytes, type))
          return {TTransfer::Refused, {}};
        if (t.bytes.size() == before)
          break;
      }
    } else if (type != utf8) {
      return {TTransfer::Refused, {}};
    }
    return t;
  }

  xcb_atom_t Atom(const char* Name)
  {
    const auto r = XcbReply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(Name)), Name),
        nullptr));
    return r ? r->atom : XCB_NONE;
  }

private:
  // The next event Match takes; nothing when the owner is silent for Patience, the
  // connection breaks or the read is called off.
  template <class Match>
  std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> Next(Match&& Takes)
  {
    // Set once a call, so unrelated events do not extend it, while each piece gets the full five
    // seconds anew.
    const auto deadline = Clock::now() + Patience;
    for (;;) {
      // The queue is emptied before the poll: waiting for a reply may already have read events off
      // the socket, and poll would sleep over those.
      while (xcb_generic_event_t* e = xcb_poll_for_event(connection)) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(e, &std::free);
        if (Takes(e))
          return event;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (xcb_connection_has_error(connection) || left.count() <= 0 || xcb_flush(connection) <= 0)
        return {nullptr, &std::free};
      pollfd fds[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {cancel, POLLIN, 0}};
      // The added millisecond makes up for the one cut off in rounding down. An interrupted wait
      // goes round again with what is left of the time.
      if ((poll(fds, 2, static_cast<int>(left.count()) + 1) < 0 && errno != EINTR) || fds[1].revents != 0)
        return {nullptr, &std::free};
    }
  }

  // Appends the whole of Property to Out and deletes it; false on an error.
  bool Take(xcb_atom_t Property, QByteArray& Out, xcb_atom_t& Type)
  {
    // The offset counts 32-bit units and the length bytes: a full read of 1048576 bytes moves it
    // on by 262144. Deletion waits for the last part, so the owner cannot put a new piece in place
    // of one half read.
    for (std::uint32_t offset = 0;;) {
      const auto r = XcbReply(xcb_get_property_reply(
          connection,
          xcb_get_property(connection, 0, window, Property, XCB_GET_PROPERTY_TYPE_ANY, offset, ReadUnits),
          nullptr));
      if (!r)
        return false;
      Type = r->type;
      const int length = xcb_get_property_value_length(r.get());
      Out.append(static_cast<const char*>(xcb_get_property_value(r.get())), length);
      if (r->bytes_after == 0)
        break;
      offset += static_cast<std::uint32_t>(length) / 4;
    }
    xcb_delete_property(connection, window, Property);
    xcb_flush(connection);
    return true;
  }

  xcb_connection_t* connection = nullptr;
  xcb_window_t window = 0;
  // The pipe's read end, borrowed: ReadSelection closes it after the join.
  int cancel;
};

} // namespace

TSelectionRead ReadSelection(QClipboard::Mode Mode, QString& Text,
                             const std::function<void(const QString&)>& Then)
{
  const std::string display = QtX11DisplayName();
  const QClipboard* clipboard = QGuiApplication::clipboard();
  if (display.empty() || Mode == QClipboard::FindBuffer ||
      (Mode == QClipboard::Clipboard ? clipboard->ownsClipboard() : clipboard->ownsSelection()))
    return TSelectionRead::NotHere;
  int cancel[2];
  if (pipe2(cancel, O_CLOEXEC) != 0)
    return TSelectionRead::NotHere;

  QEventLoop loop;
  std::atomic<bool> finished = false;
  // Refused from the start, so a connection that fails hands the read back to QClipboard.
  TTransfer transfer{TTransfer::Refused, {}};
  QString text;
  std::exception_ptr error;
  std::thread reader([&] {
    try {
      TTransferer x(display.c_str(), cancel[0]);
      if (x.Ok())
        transfer = x.Read(Mode == QClipboard::Clipboard ? x.Atom("CLIPBOARD") : xcb_atom_t{XCB_ATOM_PRIMARY});
      if (transfer.outcome == TTransfer::Bytes) {
        if (transfer.bytes.endsWith('\0'))
          transfer.bytes.chop(1);
        text = QString::fromUtf8(transfer.bytes);
        // Freed before Then runs, so that a large text is not held in both encodings during that
        // work.
        transfer.bytes = QByteArray();
        if (Then && !text.isEmpty())
          Then(text);
      }
    } catch (...) {
      // An exception leaving the thread's function would end the program, so it is carried over to
      // the caller.
      error = std::current_exception();
    }
    // Set before the quit is posted, so a loop that this quit ends finds it true. Being queued,
    // the quit also holds where the worker is done before exec begins.
    finished = true;
    QMetaObject::invokeMethod(
        &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  // The ticks and paints go on; the user's input waits for the paste, in its order.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  // A loop ended under the paste: the program is closing.
  const bool interrupted = !finished;
  // The byte is never read, so it ends a wait under way or any later one, and the join need not
  // sit out the owner's silence.
  if (interrupted) {
    const char stop = 1;
    (void)!write(cancel[1], &stop, 1);
  }
  // Must come before the closes, as the worker may still poll the pipe, and before its results are
  // read.
  reader.join();
  close(cancel[0]);
  close(cancel[1]);
  if (error)
    std::rethrow_exception(error);
  if (interrupted)
    return TSelectionRead::Interrupted;
  switch (transfer.outcome) {
  case TTransfer::Refused:
    return TSelectionRead::NotHere;
  case TTransfer::Silent:
    // An empty text counts as read; NotHere would send the caller to QClipboard, to wait on the
    // same silent owner again.
    Text.clear();
    return TSelectionRead::Read;
  case TTransfer::Bytes:
    break;
  }
  Text = std::move(text);
  return TSelectionRead::Read;
}
