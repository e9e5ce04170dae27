# No display: the program's logic and its window in memory (src/platform/null), for
# the tests, with neither Qt nor Wine. There is no program to run or ship. Built with
# emscripten (emcmake), the same tests run in wasm under node.
if(EMSCRIPTEN)
  # The program reports errors by exceptions, which emscripten leaves off by default.
  add_compile_options(-fexceptions)
  add_link_options(-fexceptions)
endif()
add_subdirectory(src)
if(BUILD_TESTING)
  if(EMSCRIPTEN)
    # No packaged GoogleTest for wasm: Debian's sources, built here.
    if(EXISTS /usr/src/googletest/CMakeLists.txt)
      set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
      add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
      set(GTest_FOUND TRUE)
    endif()
  else()
    find_package(GTest QUIET)
  endif()
  if(GTest_FOUND)
    add_custom_target(cubewhirl_tests)
    add_subdirectory(tests/null)
  else()
    message(STATUS "GoogleTest not found: no tests (make test installs it)")
  endif()
endif()
