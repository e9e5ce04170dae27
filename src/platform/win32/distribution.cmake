# Included by the Windows build after the program is made.
# What a Windows user downloads: the program with its licence and README, as a zip
# and as an installer. The text files have Windows' line ends.
set(dist ${CMAKE_CURRENT_BINARY_DIR}/zip)
set(LICENSE_TXT ${dist}/LICENSE.txt)
set(README_TXT ${dist}/README.txt)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${LICENSE_TXT} @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/resources/README-windows.txt ${README_TXT} @ONLY NEWLINE_STYLE CRLF)
set(ZIP_FILE ${CMAKE_BINARY_DIR}/cubewhirl-${PROJECT_VERSION}-win32.zip)
add_custom_command(OUTPUT ${ZIP_FILE}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:cubewhirl> ${dist}/cubewhirl.exe
  COMMAND ${CMAKE_COMMAND} -E chdir ${dist}
          ${CMAKE_COMMAND} -E tar cf ${ZIP_FILE} --format=zip cubewhirl.exe LICENSE.txt README.txt
  DEPENDS cubewhirl ${LICENSE_TXT} ${README_TXT}
  COMMENT "Packing ${ZIP_FILE}")
add_custom_target(cubewhirl_zip ALL DEPENDS ${ZIP_FILE})

# The installer, made by msitools' wixl, which takes its files by names relative
# to where it runs: the zip's folder, with the icon beside them.
find_program(WIXL wixl REQUIRED)
set(ICON_FILE ${PROJECT_BINARY_DIR}/src/platform/win32/mainicon.ico)
set(MSI_FILE ${CMAKE_BINARY_DIR}/cubewhirl-${PROJECT_VERSION}-win32.msi)
configure_file(${PROJECT_SOURCE_DIR}/resources/cubewhirl.wxs.in ${CMAKE_CURRENT_BINARY_DIR}/cubewhirl.wxs @ONLY)
add_custom_command(OUTPUT ${MSI_FILE}
  COMMAND ${CMAKE_COMMAND} -E copy ${ICON_FILE} ${dist}/cubewhirl.ico
  COMMAND ${WIXL} --arch x86 -o ${MSI_FILE} ${CMAKE_CURRENT_BINARY_DIR}/cubewhirl.wxs
  WORKING_DIRECTORY ${dist}
  DEPENDS ${ZIP_FILE} ${CMAKE_CURRENT_BINARY_DIR}/cubewhirl.wxs ${ICON_FILE}
  COMMENT "Making ${MSI_FILE}")
add_custom_target(cubewhirl_msi ALL DEPENDS ${MSI_FILE})
