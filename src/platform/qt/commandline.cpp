#include "platform/qt/commandline.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifndef CUBEWHIRL_VERSION
#error "CUBEWHIRL_VERSION must come from the build"
#endif

namespace {

constexpr const char* Usage =
    "Usage: cubewhirl [--help | --version]\n"
    "\n"
    "Shows a solid cube with six coloured faces spinning in a window, redrawn at\n"
    "every 10 ms tick. Type the rotation speeds about X, Y and Z (radians per tick)\n"
    "into the three fields at the top right, with your locale's decimal separator,\n"
    "and press SET. The cube stands still until then.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -v, --version  show the version and exit\n";

bool Is(const char* Arg, const char* Short, const char* Long)
{
  return std::strcmp(Arg, Short) == 0 || std::strcmp(Arg, Long) == 0;
}

// A full disk or a closed standard output is said where it can be read.
int Written(const char* What)
{
  if (std::fflush(stdout) == 0 && !std::ferror(stdout))
    return 0;
  const int error = errno;
  std::fprintf(stderr, "cubewhirl: cannot write the %s: %s\n", What, std::strerror(error));
  return 1;
}

} // namespace

std::optional<int> AnswerCommandLine(int Argc, char** Argv)
{
  for (int i = 1; i < Argc; ++i) {
    if (!Argv[i])
      continue;
    if (Is(Argv[i], "-h", "--help")) {
      std::fputs(Usage, stdout);
      return Written("help");
    }
    if (Is(Argv[i], "-v", "--version")) {
      std::printf("cubewhirl %s\n", CUBEWHIRL_VERSION);
      return Written("version");
    }
  }
  return std::nullopt;
}
