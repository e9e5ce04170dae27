// Owns the X clipboard with a text of N sevens (its one argument) and hands it to
// whoever pastes, until it is ended: a huge paste from another program.

#include <QClipboard>
#include <QGuiApplication>

#include <cstdlib>

int main(int argc, char** argv)
{
  QGuiApplication app(argc, argv);
  const long long length = argc > 1 ? std::atoll(argv[1]) : 0;
  QGuiApplication::clipboard()->setText(QString(static_cast<qsizetype>(length), QLatin1Char('7')));
  return QGuiApplication::exec();
}
