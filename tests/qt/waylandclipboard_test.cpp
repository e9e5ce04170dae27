// On a Wayland compositor with a keyboard (with_weston.sh --on-x): what the ticks
// aside rely on, that Qt 6.4 reads another program's clipboard on the GUI thread and
// handles no event until the text is in. If it ever did, a tick of the loop's own and
// a tick aside could run at once.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Whether an event came while the clipboard was read.
struct TWatcher : QObject {
  bool event(QEvent* Event) override
  {
    if (Event->type() != QEvent::User)
      return QObject::event(Event);
    came = true;
    cameWhileReading = cameWhileReading || reading;
    return true;
  }
  bool reading = false, came = false, cameWhileReading = false;
};

TEST(WaylandClipboard, QtsReadOfAnotherProgramsTextHandlesNoEventUntilItIsIn)
{
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")) || !std::getenv("WESTON_ON_X"))
    GTEST_SKIP() << "another Wayland program's clipboard, on a compositor with a keyboard";
  QWidget window;
  window.resize(200, 100);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the window has no keyboard focus";

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const fs::path asked = fs::path(dir.path().toStdString()) / "asked",
                 go = fs::path(dir.path().toStdString()) / "go";
  constexpr int Length = 100000;
  QProcess owner;
  owner.start(
      QStringLiteral(WL_CLIPBOARD_OWNER),
      {QString::number(Length), QString::fromStdString(asked.string()), QString::fromStdString(go.string())});
  ASSERT_TRUE(owner.waitForStarted());
  QClipboard* clipboard = QGuiApplication::clipboard();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return fs::exists(fs::path(asked.string() + ".ready")) && clipboard->mimeData() &&
               clipboard->mimeData()->hasText() && !clipboard->ownsClipboard();
      },
      20000))
      << "the other program's clipboard never came";

  // The owner hands the text over a few bytes at a time until it is let go, a
  // while after it was asked: meanwhile an event waits.
  std::thread letGo([&] {
    for (int wait = 0; wait < 2000 && !fs::exists(asked); ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::ofstream{go};
  });
  TWatcher watcher;
  QCoreApplication::postEvent(&watcher, new QEvent(QEvent::User));
  watcher.reading = true;
  const QString text = clipboard->text();
  watcher.reading = false;
  letGo.join();
  EXPECT_EQ(text.size(), Length);
  EXPECT_FALSE(watcher.cameWhileReading) << "Qt's read handled an event";
  QCoreApplication::processEvents();
  EXPECT_TRUE(watcher.came);
  owner.kill();
  owner.waitForFinished();
}

} // namespace
