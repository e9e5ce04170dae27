// Owns the X clipboard with a text of N sevens (its one argument) and hands it to
// whoever pastes, until it is ended: a huge paste from another program. With
// --expect N, pastes instead, as another program does, and ends with 0 when it got
// a text of N units (the number it got on standard error otherwise).

#include <QClipboard>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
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
