# Included by the Windows build after the program is made.
# What a Windows user downloads: the program with its licence and README, as a zip
# and as an installer. The text files have Windows' line ends. Both are the same
# bytes from any clone, anywhere and at any time: the files carry the build's date
# and fixed permissions, and the zip no owner or extra times (zip -X).
set(dist ${CMAKE_CURRENT_BINARY_DIR}/zip)
set(LICENSE_TXT ${dist}/LICENSE.txt)
set(README_TXT ${dist}/README.txt)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${LICENSE_TXT} @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/resources/README-windows.txt ${README_TXT} @ONLY NEWLINE_STYLE CRLF)
set(ZIP_FILE ${CMAKE_BINARY_DIR}/cubewhirl-${PROJECT_VERSION}-win32.zip)
add_custom_command(OUTPUT ${ZIP_FILE}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:cubewhirl> ${dist}/cubewhirl.exe
  COMMAND ${CMAKE_COMMAND} -E rm -f ${ZIP_FILE}
  COMMAND chmod 644 cubewhirl.exe LICENSE.txt README.txt
  COMMAND touch -d @${CUBEWHIRL_EPOCH} cubewhirl.exe LICENSE.txt README.txt
  COMMAND ${CMAKE_COMMAND} -E env TZ=UTC zip -X -q ${ZIP_FILE} cubewhirl.exe LICENSE.txt README.txt
  WORKING_DIRECTORY ${dist}
  DEPENDS cubewhirl ${LICENSE_TXT} ${README_TXT}
  COMMENT "Packing ${ZIP_FILE}")
add_custom_target(cubewhirl_zip ALL DEPENDS ${ZIP_FILE})

# The installer, made by msitools' wixl, which takes its files by names relative
# to where it runs: the zip's folder, with the icon beside them.
find_program(WIXL wixl REQUIRED)
find_program(MSIBUILD msibuild REQUIRED)
set(ICON_FILE ${PROJECT_BINARY_DIR}/src/platform/win32/mainicon.ico)
set(MSI_FILE ${CMAKE_BINARY_DIR}/cubewhirl-${PROJECT_VERSION}-win32.msi)
# The same for every version; each version's product code is drawn from it.
set(UPGRADE_CODE 9EDE148A-2C4D-4242-BCD3-A33E5F2E6C4E)
string(UUID PRODUCT_CODE NAMESPACE ${UPGRADE_CODE} NAME "Cubewhirl ${PROJECT_VERSION}" TYPE SHA1 UPPER)
configure_file(${PROJECT_SOURCE_DIR}/resources/cubewhirl.wxs.in ${CMAKE_CURRENT_BINARY_DIR}/cubewhirl.wxs @ONLY)
add_custom_command(OUTPUT ${MSI_FILE}
  COMMAND ${CMAKE_COMMAND} -E copy ${ICON_FILE} ${dist}/cubewhirl.ico
  COMMAND chmod 644 cubewhirl.ico
  COMMAND touch -d @${CUBEWHIRL_EPOCH} cubewhirl.ico
  COMMAND ${CMAKE_COMMAND} -DWIXL=${WIXL} -DMSIBUILD=${MSIBUILD} -DWXS=${CMAKE_CURRENT_BINARY_DIR}/cubewhirl.wxs -DMSI=${MSI_FILE}
          -DEPOCH=${CUBEWHIRL_EPOCH} -DVERSION=${PROJECT_VERSION} -DUPGRADE_CODE=${UPGRADE_CODE}
          -P ${CMAKE_CURRENT_LIST_DIR}/make-msi.cmake
  WORKING_DIRECTORY ${dist}
  DEPENDS ${ZIP_FILE} ${CMAKE_CURRENT_BINARY_DIR}/cubewhirl.wxs ${ICON_FILE} ${CMAKE_CURRENT_LIST_DIR}/make-msi.cmake
  COMMENT "Making ${MSI_FILE}")
add_custom_target(cubewhirl_msi ALL DEPENDS ${MSI_FILE})
# After the zip's target, so that the zip's command is never run twice at once.
add_dependencies(cubewhirl_msi cubewhirl_zip)
