/*
 * Scans the arguments in order and lets the first help or version switch decide. Its text goes to
 * standard output, and the outcome of the flush becomes the exit code, 0 or 1. With no such switch
 * nothing is printed and the result is empty.
 */
#include "platform/qt/commandline.h"

#include "platform/qt/decimalseparator.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#ifndef CUBEWHIRL_VERSION
#error "CUBEWHIRL_VERSION must come from the build"
#endif

namespace {

// The separator, in UTF-8, comes twice.
constexpr const char* Usage =
    "Usage: cubewhirl [--help | --version]\n"
    "\n"
    "Shows a solid cube with six coloured faces spinning in a window, redrawn at\n"
    "every 10 ms tick. Type the rotation speeds about X, Y and Z (radians per tick)\n"
    "into the three fields at the top right and press SET. The cube stands still\n"
    "until then.\n"
    "\n"
    "Your locale's decimal separator is '%s' (LC_ALL, LC_NUMERIC or LANG chooses\n"
    "the locale): type a speed such as 0%s01.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -v, --version  show the version and exit\n";

// Encodes one UTF-16 unit in one to three bytes: U+066B becomes D9 AB. A surrogate half has no
// valid encoding here; LocaleDecimalSeparator returns none.
std::string Utf8(char16_t Unit)
{
  std::string text;
  if (Unit < 0x80) {
    text += static_cast<char>(Unit);
  } else if (Unit < 0x800) {
    text += static_cast<char>(0xC0 | (Unit >> 6));
    text += static_cast<char>(0x80 | (Unit & 0x3F));
  } else {
    text += static_cast<char>(0xE0 | (Unit >> 12));
    text += static_cast<char>(0x80 | ((Unit >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (Unit & 0x3F));
  }
  return text;
}

bool Is(const char* Arg, const char* Short, const char* Long)
{
  return std::strcmp(Arg, Short) == 0 || std::strcmp(Arg, Long) == 0;
}

// A full disk or a closed standard output is said where it can be read.
int Written(const char* What)
{
  // printf may only have filled a buffer, so a failed write can first show at this flush; ferror
  // also catches one that failed earlier.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout))
    return 0;
  // Taken before another library call can change errno.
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
      const std::string separator = Utf8(LocaleDecimalSeparator());
      std::printf(Usage, separator.c_str(), separator.c_str());
      return Written("help");
    }
    if (Is(Argv[i], "-v", "--version")) {
      std::printf("cubewhirl %s\n", CUBEWHIRL_VERSION);
      return Written("version");
    }
  }
  return std::nullopt;
}
