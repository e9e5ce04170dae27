// A paste from another X client, read aside: the text QClipboard gives, for any
// bytes the owner sends at once or in increments; input that comes while it is read
// waits for it.

#include "platform/qt/edit.h"
#include "platform/qt/selectionread.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <utility>

namespace {

using namespace std::chrono_literals;

// Another X client that owns the clipboard and the primary selection and gives what
// it is told to as UTF8_STRING: in one property, or in increments of Piece bytes
// where it is longer than IncrAbove.
class TOwner {
public:
  struct TOffer {
    QByteArray bytes;
    qsizetype incrAbove = 1 << 16;
    qsizetype piece = 1 << 14;
    bool refuse = false;
    std::function<void()> beforeAnswer; // on the owner's thread, before it answers
  };

  TOwner()
  {
    connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
      return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    window = xcb_generate_id(connection);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    targets = Atom("TARGETS");
    utf8 = Atom("UTF8_STRING");
    incr = Atom("INCR");
    // Taken at a server time past the one the program took them at: Qt ignores a
    // clear that is no later than its own ownership, and an owner taking them in the
    // same millisecond would leave the program owning them for ever.
    const xcb_timestamp_t last = ServerTime();
    xcb_timestamp_t at = ServerTime();
    while (at != XCB_CURRENT_TIME && at <= last) {
      std::this_thread::sleep_for(1ms);
      at = ServerTime();
    }
    for (xcb_atom_t selection : {Atom("CLIPBOARD"), xcb_atom_t{XCB_ATOM_PRIMARY}})
      xcb_set_selection_owner(connection, window, selection, at);
    xcb_flush(connection);
    thread = std::thread([this] { Run(); });
  }
  ~TOwner()
  {
    stop = true;
    if (thread.joinable())
      thread.join();
    xcb_disconnect(connection);
  }
  TOwner(const TOwner&) = delete;
  TOwner& operator=(const TOwner&) = delete;

  bool Ok() const { return thread.joinable(); }
  void Offer(TOffer O)
  {
    std::lock_guard lock(mutex);
    offer = std::move(O);
  }

private:
  // The server's time now, from an empty change to a property of the owner's window
  // (XCB_CURRENT_TIME where the connection broke).
  xcb_timestamp_t ServerTime()
  {
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                        nullptr);
    xcb_flush(connection);
    while (xcb_generic_event_t* e = xcb_wait_for_event(connection)) {
      const bool notify = (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                          reinterpret_cast<xcb_property_notify_event_t*>(e)->window == window;
      const xcb_timestamp_t time = notify ? reinterpret_cast<xcb_property_notify_event_t*>(e)->time : 0;
      std::free(e);
      if (notify)
        return time;
    }
    return XCB_CURRENT_TIME;
  }

  xcb_atom_t Atom(const char* Name)
  {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(Name)), Name),
        nullptr);
    const xcb_atom_t atom = r ? r->atom : XCB_NONE;
    std::free(r);
    return atom;
  }

  void Run()
  {
    while (!stop) {
      pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
      poll(&fd, 1, 20);
      while (xcb_generic_event_t* e = xcb_poll_for_event(connection)) {
        std::lock_guard lock(mutex);
        if ((e->response_type & 0x7f) == XCB_SELECTION_REQUEST)
          Answer(*reinterpret_cast<xcb_selection_request_event_t*>(e));
        else if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY)
          Continue(*reinterpret_cast<xcb_property_notify_event_t*>(e));
        std::free(e);
      }
      if (xcb_connection_has_error(connection))
        return;
    }
  }

  void Answer(const xcb_selection_request_event_t& R)
  {
    xcb_selection_notify_event_t n{};
    n.response_type = XCB_SELECTION_NOTIFY;
    n.time = R.time;
    n.requestor = R.requestor;
    n.selection = R.selection;
    n.target = R.target;
    n.property = R.property != XCB_NONE ? R.property : R.target;
    if (R.target == targets) {
      const xcb_atom_t offered[] = {targets, utf8};
      xcb_change_property(connection, XCB_PROP_MODE_REPLACE, R.requestor, n.property, XCB_ATOM_ATOM, 32, 2,
                          offered);
    } else if (R.target == utf8 && !offer.refuse) {
      if (offer.beforeAnswer)
        offer.beforeAnswer();
      if (offer.bytes.size() > offer.incrAbove) {
        const std::uint32_t size = static_cast<std::uint32_t>(offer.bytes.size());
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection, R.requestor, XCB_CW_EVENT_MASK, &events);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, R.requestor, n.property, incr, 32, 1, &size);
        transfers[{R.requestor, n.property}] = {offer.bytes, 0, offer.piece};
      } else {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, R.requestor, n.property, utf8, 8,
                            static_cast<std::uint32_t>(offer.bytes.size()), offer.bytes.constData());
      }
    } else {
      n.property = XCB_NONE;
    }
    xcb_send_event(connection, 0, R.requestor, 0, reinterpret_cast<const char*>(&n));
    xcb_flush(connection);
  }

  // The requestor took a piece: the next one, and an empty one at the end.
  void Continue(const xcb_property_notify_event_t& P)
  {
    const auto t = transfers.find({P.window, P.atom});
    if (P.state != XCB_PROPERTY_DELETE || t == transfers.end())
      return;
    TTransfer& transfer = t->second;
    const qsizetype length = std::min(transfer.piece, transfer.bytes.size() - transfer.sent);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, P.window, P.atom, utf8, 8,
                        static_cast<std::uint32_t>(length), transfer.bytes.constData() + transfer.sent);
    transfer.sent += length;
    if (length == 0)
      transfers.erase(t);
    xcb_flush(connection);
  }

  struct TTransfer {
    QByteArray bytes;
    qsizetype sent, piece;
  };

  xcb_connection_t* connection = nullptr;
  xcb_window_t window = 0;
  xcb_atom_t targets = XCB_NONE, utf8 = XCB_NONE, incr = XCB_NONE;
  std::mutex mutex;
  TOffer offer;
  std::map<std::pair<xcb_window_t, xcb_atom_t>, TTransfer> transfers;
  std::atomic<bool> stop = false;
  std::thread thread;
};

bool OnX11()
{
  return QGuiApplication::platformName() == "xcb";
}

// Once the program has heard that the owner took its selections from it.
bool Owned(const TOwner& Owner)
{
  const QClipboard* c = QGuiApplication::clipboard();
  return Owner.Ok() && QTest::qWaitFor([c] { return !c->ownsClipboard() && !c->ownsSelection(); }, 10000);
}

// Bytes as another program's text may be: ASCII, UTF-8 of every length, bytes that
// are no UTF-8, a NUL inside or at the end; mostly short, now and then past the
// owner's increments, or of megabytes.
QByteArray RandomBytes(std::mt19937& Random)
{
  const int kind = static_cast<int>(Random() % 40);
  const std::size_t length = kind < 24 ? Random() % 64 : Random() % 100000;
  static const char* const pieces[] = {
      "0,01",     "a",    " ",    "\xc3\xa9", "\xe4\xb8\xad", "\xf0\x9f\x98\x80",
      "\xd7\xa9", "\xff", "\x80", "\xe4\xb8"};
  QByteArray bytes;
  while (static_cast<std::size_t>(bytes.size()) < length) {
    const std::size_t k = Random() % (std::size(pieces) + 1);
    if (k == std::size(pieces))
      bytes.append('\0');
    else if (k == 1)
      bytes.append(static_cast<char>('a' + Random() % 26));
    else
      bytes.append(pieces[k]);
  }
  if (kind == 39)
    bytes = bytes.repeated(static_cast<qsizetype>(1 + 2000000 / (bytes.size() + 1)));
  if (Random() % 8 == 0)
    bytes.append('\0');
  return bytes;
}

TEST(SelectionRead, GivesWhatQClipboardGivesForAnyBytes)
{
  if (!OnX11())
    GTEST_SKIP() << "a selection of another X client is X11's";
  TOwner owner;
  ASSERT_TRUE(Owned(owner));
  std::mt19937 random(20270102);
  for (int i = 0; i < 1000; ++i) {
    TOwner::TOffer offer;
    offer.bytes = RandomBytes(random);
    // Megabytes at once (read in pieces of the reader's own), or else now and then.
    if (offer.bytes.size() > 500000 || random() % 4 == 0)
      offer.incrAbove = offer.bytes.size();
    offer.piece = qsizetype{1} << (8 + random() % 9);
    owner.Offer(offer);
    const QClipboard::Mode mode = i % 2 ? QClipboard::Selection : QClipboard::Clipboard;
    QString text, then;
    int calls = 0;
    ASSERT_EQ(ReadSelection(mode, text,
                            [&](const QString& T) {
                              then = T;
                              ++calls;
                            }),
              TSelectionRead::Read)
        << "text " << i;
    // QClipboard joins the increments before it decodes, whatever their size: the
    // same bytes in its largest ones, so that its read takes fewer round trips.
    offer.piece = qsizetype{1} << 16;
    owner.Offer(offer);
    const QString expected = QGuiApplication::clipboard()->text(mode);
    ASSERT_EQ(text.size(), expected.size()) << "text " << i << " of " << offer.bytes.size() << " bytes";
    ASSERT_TRUE(text == expected) << "text " << i;
    EXPECT_EQ(calls, expected.isEmpty() ? 0 : 1) << "text " << i;
    EXPECT_TRUE(then == expected) << "text " << i;
  }
}

TEST(SelectionRead, AnOwnerThatRefusesUTF8IsLeftToQClipboard)
{
  if (!OnX11())
    GTEST_SKIP() << "a selection of another X client is X11's";
  TOwner owner;
  ASSERT_TRUE(Owned(owner));
  owner.Offer({.bytes = "0,5", .refuse = true, .beforeAnswer = {}});
  QString text;
  EXPECT_EQ(ReadSelection(QClipboard::Clipboard, text, {}), TSelectionRead::NotHere);
}

TEST(SelectionRead, ASelectionOfTheProgramsOwnIsLeftToQClipboard)
{
  if (!OnX11())
    GTEST_SKIP() << "a selection of another X client is X11's";
  QGuiApplication::clipboard()->setText("0,25");
  QString text;
  EXPECT_EQ(ReadSelection(QClipboard::Clipboard, text, {}), TSelectionRead::NotHere);
}

// A key typed while a paste comes in goes in after the pasted text, as it would
// behind QClipboard's read; taken in the middle of the read, it would go before.
TEST(SelectionRead, TypingWhileAPasteComesInGoesInAfterIt)
{
  if (!OnX11())
    GTEST_SKIP() << "a selection of another X client is X11's";
  TOwner owner;
  ASSERT_TRUE(Owned(owner));
  QWidget window;
  auto* field = new TQtEdit(&window);
  field->setGeometry(0, 0, 200, 24);
  window.resize(200, 24);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  field->setFocus();
  field->setText("0,");
  std::atomic<bool> typed = false;
  owner.Offer({.bytes = "25", .beforeAnswer = [&] {
                 // The key reaches the program before the text does.
                 typed = std::system("xdotool key 7") == 0;
                 std::this_thread::sleep_for(300ms);
               }});
  field->paste();
  ASSERT_TRUE(typed) << "xdotool did not type";
  EXPECT_TRUE(QTest::qWaitFor([&] { return field->text() == "0,257"; }, 10000))
      << "the field holds " << field->text().toStdString();
}

} // namespace
