// The Linux program's first instructions, linked into the executable alone (not into
// the library that the tests link too): from here a signal or a failure ends the
// start with one line. This runs from the executable's preinit array, before the
// libraries' own initialisers (Qt's allocate); the application says it again where
// there is none.

#include "platform/qt/signals.h"
#include "platform/qt/startup.h"

#include <dlfcn.h>
#include <pthread.h>

#include <cstdlib>

namespace {

void StartEarly(int Argc, char** Argv, char**) noexcept
{
  GiveThreadACrashStack();
  EndOnTerminationSignals();
  EndFailuresFromTheStart(Argc > 0 ? Argv[0] : nullptr);
}

[[gnu::used, gnu::section(".preinit_array")]] void (*startEarly)(int, char**, char**) = StartEarly;

} // namespace

// Every thread that Qt and the libraries under it start gets a stack for the crash
// handler too: the program's own pthread_create, before the C library's. A
// sanitizer's runtime has its own, which it needs.
#if defined(__SANITIZE_ADDRESS__)
#define SANITIZED_THREADS
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SANITIZED_THREADS
#endif
#endif
#if !defined(SANITIZED_THREADS)

namespace {

struct TThreadStart {
  void* (*routine)(void*);
  void* argument;
};

void* StartThread(void* Start)
{
  const TThreadStart start = *static_cast<TThreadStart*>(Start);
  std::free(Start);
  GiveThreadACrashStack();
  return start.routine(start.argument);
}

} // namespace

extern "C" int pthread_create(pthread_t* Thread, const pthread_attr_t* Attributes, void* (*Routine)(void*),
                              void* Argument)
{
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const auto create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
  auto* start = static_cast<TThreadStart*>(std::malloc(sizeof(TThreadStart)));
  if (!start)
    return create(Thread, Attributes, Routine, Argument);
  *start = {Routine, Argument};
  const int made = create(Thread, Attributes, StartThread, start);
  if (made != 0)
    std::free(start);
  return made;
}

#endif
