# The Linux program over Qt: the program, its desktop files, its tests and
# benchmarks, and its .deb.

# Debian's usual hardening for what is shipped: fortified calls, stack protector,
# position-independent executable, read-only relocations. None of it touches a
# floating-point result (the tests check the bits); the sanitizer build goes without.
option(CUBEWHIRL_HARDENING "Build with the distribution's hardening flags" ON)
if(CUBEWHIRL_HARDENING AND NOT CUBEWHIRL_SANITIZE)
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong -fstack-clash-protection
                      -Wformat -Werror=format-security -fcf-protection)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()

find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets)

add_subdirectory(src)
add_subdirectory(tools)
add_subdirectory(data)

if(BUILD_TESTING)
  # The test programs are built by `make test` (this target), not by `make` or `make run`.
  add_custom_target(cubewhirl_tests)
  add_subdirectory(tests/support)
  # GoogleTest comes with `make test`: building and running the program need none.
  find_package(GTest QUIET)
  if(GTest_FOUND)
    add_subdirectory(tests)
    if(CUBEWHIRL_FUZZ)
      add_subdirectory(fuzz)
    endif()
  else()
    message(STATUS "GoogleTest not found: no tests (make test installs it)")
  endif()
  add_subdirectory(bench EXCLUDE_FROM_ALL)
endif()

include(src/platform/qt/distribution.cmake)
