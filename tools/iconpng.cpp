// Writes the window icon as a PNG for the desktop's icon theme: iconpng IN.xpm OUT.png

#include <QImage>

#include <cstdio>

int main(int argc, char** argv)
{
  if (argc != 3) {
    std::fprintf(stderr, "usage: iconpng IN OUT.png\n");
    return 2;
  }
  const QImage icon(QString::fromLocal8Bit(argv[1]));
  if (icon.isNull() || !icon.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "iconpng: cannot convert %s\n", argv[1]);
    return 1;
  }
  return 0;
}
