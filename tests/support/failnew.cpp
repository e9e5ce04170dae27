// Preloaded into the program under test: the Nth allocation through operator new
// from the start of main on (CUBEWHIRL_FAIL_NEW_AT=N, counted from 1) fails as it
// does when the system has no memory left: the new-handler runs if one is set, else
// std::bad_alloc is thrown. Every other allocation goes to malloc as usual. Those of
// the libraries' own initialisation, before main, are not counted: no program can
// answer those.

#include <cstdlib>
#include <dlfcn.h>
#include <new>

namespace {

long FailAt()
{
  static const long at = [] {
    const char* text = std::getenv("CUBEWHIRL_FAIL_NEW_AT");
    return text ? std::atol(text) : 0L;
  }();
  return at;
}

bool inMain = false;
long count = 0;

using Main = int (*)(int, char**, char**);
Main realMain = nullptr;

int CountingMain(int Argc, char** Argv, char** Env)
{
  inMain = true;
  return realMain(Argc, Argv, Env);
}

void* Allocate(std::size_t Size)
{
  if (Size == 0)
    Size = 1;
  if (inMain && ++count == FailAt()) {
    if (std::new_handler handler = std::get_new_handler())
      handler();
    throw std::bad_alloc();
  }
  void* p = std::malloc(Size);
  if (!p)
    throw std::bad_alloc();
  return p;
}

void* AllocateNoThrow(std::size_t Size) noexcept
{
  try {
    return Allocate(Size);
  } catch (...) {
    return nullptr;
  }
}

} // namespace

// glibc's entry calls main through this; the preloaded one hands it a main that
// starts the count.
extern "C" int __libc_start_main(Main MainFunction, int Argc, char** Argv, void (*Init)(), void (*Fini)(),
                                 void (*RtldFini)(), void* StackEnd)
{
  using Start = int (*)(Main, int, char**, void (*)(), void (*)(), void (*)(), void*);
  const auto next = reinterpret_cast<Start>(dlsym(RTLD_NEXT, "__libc_start_main"));
  realMain = MainFunction;
  return next(CountingMain, Argc, Argv, Init, Fini, RtldFini, StackEnd);
}

void* operator new(std::size_t Size)
{
  return Allocate(Size);
}
void* operator new[](std::size_t Size)
{
  return Allocate(Size);
}
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept
{
  return AllocateNoThrow(Size);
}
void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept
{
  return AllocateNoThrow(Size);
}
void operator delete(void* P) noexcept
{
  std::free(P);
}
void operator delete[](void* P) noexcept
{
  std::free(P);
}
void operator delete(void* P, std::size_t) noexcept
{
  std::free(P);
}
void operator delete[](void* P, std::size_t) noexcept
{
  std::free(P);
}
