# 32-bit x87 code may keep a float in an 80-bit register past its store, and GCC 12's
# C++ has no -fexcess-precision=standard to forbid it. With float arithmetic in SSE
# registers, which hold exactly a float, every store rounds; long double stays x87.
target_compile_options(cubewhirl_float INTERFACE -msse2 -mfpmath=sse)

# The native 32-bit Windows program, cross-compiled with mingw-w64
# (cmake/mingw-w64-i686.cmake), with its tests, zip and installer. Linked statically,
# so that it needs nothing on the machine beyond Windows itself. No Qt: the platform
# layer is the system's own.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
# The linker stamps the build's time in the PE header unless told not to: without it,
# the same sources give the same .exe. The header also says the program needs
# Windows 7 (6.1) or later, as the manifest does, may use more than 2 GB of address
# space on a 64-bit Windows, and needs no compatibility shims on a terminal server.
add_link_options(-static -static-libgcc -static-libstdc++ $<$<CONFIG:Release>:-s> -Wl,--no-insert-timestamp
  -Wl,--major-subsystem-version,6 -Wl,--minor-subsystem-version,1 -Wl,--major-os-version,6
  -Wl,--minor-os-version,1 -Wl,--large-address-aware -Wl,--tsaware)
add_subdirectory(src)
include(src/platform/win32/distribution.cmake)
add_subdirectory(bench/win32)
# GoogleTest's sources come with `make test`; `make windows` alone needs none.
if(BUILD_TESTING AND EXISTS /usr/src/googletest/CMakeLists.txt)
  add_custom_target(cubewhirl_tests)
  add_subdirectory(tests/win32)
endif()
