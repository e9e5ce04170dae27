# No display: the program's logic and its window in memory (src/platform/null), for
# the tests, with neither Qt nor Wine. There is no program to run or ship.
add_subdirectory(src)
if(BUILD_TESTING)
  find_package(GTest QUIET)
  if(GTest_FOUND)
    add_custom_target(cubewhirl_tests)
    add_subdirectory(tests/null)
  else()
    message(STATUS "GoogleTest not found: no tests (make test installs it)")
  endif()
endif()
