#pragma once

// The application: its title, its start, and its event loop around the main form.

#include <exception>
#include <memory>
#include <string>
#include <string_view>

class TForm;
class TNativeApplication;

// The executable's file name (a path's last part) up to its first ".", all but its
// first character in lower case.
std::u16string TitleFromFileName(std::u16string_view FileName);

// The title of the running program; set when it starts.
const std::u16string& ApplicationTitle();

// The application, from the program's start until it ends. The program's entry
// makes it first, and makes it once.
class TApplication {
public:
  // Reads the title and the decimal separator. On Linux, where no display can be
  // had, it says so in one line and ends the program with exit code 1; and from here
  // until a window's first paint, any failure ends the program so, naming it ("out
  // of memory" for a failed allocation). It holds the platform's application
  // object, which lives as long as it does.
  TApplication(int& Argc, char** Argv);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Shows the main form as the program was asked to start, then handles events
  // until it is closed. Returns the exit code.
  int Run(TForm& Main);

private:
  std::unique_ptr<TNativeApplication> native;
};

// Ends the program so while it is starting up; otherwise, and always on Windows,
// where a box reports it, it returns and the failure is reported as any other.
void EndIfStartingUp(std::exception_ptr Error) noexcept;
