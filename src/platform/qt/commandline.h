#pragma once

// The only command line the program takes: --help and --version. Anything else is
// ignored, as the program takes no options.

#include <optional>

// Answers --help (-h) or --version (-v) on standard output and gives the exit code;
// nothing for any other command line, which the program goes on without.
std::optional<int> AnswerCommandLine(int Argc, char** Argv);
