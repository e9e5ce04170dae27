// Qt's messages as the program passes them on: a warning that comes with every frame
// is printed once, not as a flood.

#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// What the messages printed on standard error while Emit ran.
template <class Emit>
std::string StandardErrorOf(Emit&& Run)
{
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int file = memfd_create("stderr", MFD_CLOEXEC);
  dup2(file, STDERR_FILENO);
  Run();
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::string text(4096, '\0');
  const ssize_t n = pread(file, text.data(), text.size(), 0);
  close(file);
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return text;
}

TEST(Messages, EachTextIsPrintedOnce)
{
  qSetMessagePattern(QStringLiteral("%{message}"));
  const std::string said = StandardErrorOf([] {
    for (int frame = 0; frame < 100; ++frame)
      qWarning("QPainter::begin: Paint device returned engine == 0, type: %d", 3);
    qWarning("A warning of its own");
    qWarning("QPainter::begin: Paint device returned engine == 0, type: %d", 1);
  });
  qSetMessagePattern(QStringLiteral("%{if-category}%{category}: %{endif}%{message}"));
  EXPECT_EQ(said,
            "QPainter::begin: Paint device returned engine == 0, type: 3\n"
            "A warning of its own\n"
            "QPainter::begin: Paint device returned engine == 0, type: 1\n");
}

} // namespace
