# Included by the Linux build: the .deb of `make package`.

# make package: a .deb whose dependencies dpkg-shlibdeps finds from the binary.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cubewhirl)
set(CPACK_PACKAGE_VENDOR "The Cubewhirl developers")
set(CPACK_PACKAGE_CONTACT "The Cubewhirl developers <developers@cubewhirl.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "solid cube with six coloured faces spinning in a window")
set(CPACK_PACKAGE_DESCRIPTION "Cubewhirl shows a solid cube with six coloured faces spinning in a window,
redrawn at every 10 ms tick. The rotation speeds about the three axes are typed
into three fields and applied with SET.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# One story for every index the program is listed in: a program to watch rotations
# with, the desktop's Education and Math, Debian's math section, and a user command
# (manual section 1), installed in bin.
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Qt's Wayland plugin lets it run natively on a Wayland desktop; X11 works without.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
# The fields and the button need a font; the libraries alone bring none.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core | fonts-liberation2")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/cpack-project.cmake)
set(CPACK_CUBEWHIRL_SOURCE_DIR ${CMAKE_SOURCE_DIR})
include(CPack)
