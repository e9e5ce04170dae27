# Included by the Linux build's tests: the Windows unit tests (this folder's
# unit_tests.exe, cross-built) run under Wine, each on an X server of its own.
add_test(NAME windows.unit COMMAND ${CMAKE_CURRENT_LIST_DIR}/with_display.sh
  ${CUBEWHIRL_WINDOWS_BUILD}/tests/win32/unit_tests.exe)
set_tests_properties(windows.unit PROPERTIES ENVIRONMENT "WINEPREFIX=${WINE_PREFIX};EXPECTED_DPI=96;EXPECTED_LINE_HEIGHT=13"
  FIXTURES_REQUIRED wine RESOURCE_LOCK wine TIMEOUT 300)
# The layout's scaling on a screen of 144 dots per inch (150 % in Windows' display
# settings): the window's tests that do not take 96 for granted.
add_test(NAME windows.unit.144dpi COMMAND ${CMAKE_CURRENT_LIST_DIR}/with_display.sh
  ${CUBEWHIRL_WINDOWS_BUILD}/tests/win32/unit_tests.exe --gtest_filter=Form.OpensAt*:Form.TheFont*)
set_tests_properties(windows.unit.144dpi PROPERTIES ENVIRONMENT "WINEPREFIX=${WINE_PREFIX};LOGPIXELS=144;EXPECTED_DPI=144"
  FIXTURES_REQUIRED wine RESOURCE_LOCK wine TIMEOUT 300)
# And at 96 dots per inch with a font of another line height, as a machine whose MS
# Sans Serif is another font would have it: Wine's Small Fonts, 11 pixels a line.
set(WINE_PREFIX_SMALL_FONTS ${CMAKE_BINARY_DIR}/wineprefix-smallfonts)
# Made from the first prefix, which saves it a first start of its own.
add_test(NAME windows.prefix.smallfonts COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-prefix ${WINE_PREFIX_SMALL_FONTS}
  "Small Fonts" ${WINE_PREFIX})
set_tests_properties(windows.prefix.smallfonts PROPERTIES FIXTURES_SETUP wine_small_fonts FIXTURES_REQUIRED wine
  RESOURCE_LOCK wine TIMEOUT 300)
add_test(NAME windows.unit.smallfonts COMMAND ${CMAKE_CURRENT_LIST_DIR}/with_display.sh
  ${CUBEWHIRL_WINDOWS_BUILD}/tests/win32/unit_tests.exe --gtest_filter=Form.OpensAt*:Form.TheFont*)
set_tests_properties(windows.unit.smallfonts PROPERTIES
  ENVIRONMENT "WINEPREFIX=${WINE_PREFIX_SMALL_FONTS};EXPECTED_DPI=96;EXPECTED_LINE_HEIGHT=11"
  FIXTURES_REQUIRED wine_small_fonts RESOURCE_LOCK wine TIMEOUT 300)
# The numbers table that this build writes, checked by the Windows program's own
# numbers: a console program, which needs no display.
add_test(NAME windows.numbers COMMAND bash -c "set -o pipefail; \"$1\" write | \"$2\" \"$3\" check" numbers
  $<TARGET_FILE:numbers_table> ${CMAKE_SOURCE_DIR}/scripts/wine-run ${CUBEWHIRL_WINDOWS_BUILD}/tests/win32/numbers_table.exe)
set_tests_properties(windows.numbers PROPERTIES ENVIRONMENT "WINEPREFIX=${WINE_PREFIX}"
  FIXTURES_REQUIRED wine RESOURCE_LOCK wine TIMEOUT 300)
