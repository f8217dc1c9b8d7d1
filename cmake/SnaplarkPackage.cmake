# The Debian package: `cpack -G DEB` in the build folder (or
# `cpack --config build/CPackConfig.cmake`) makes snaplark_<version>_<arch>.deb
# of everything `cmake --install` puts under /usr. Its dependencies come from
# dpkg-shlibdeps (dpkg-dev), which reads the libraries that every installed
# program and library needs; our own private ones in /usr/lib/snaplark are
# searched there and need no package.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME snaplark)
set(CPACK_PACKAGE_VENDOR "Snaplark")
set(CPACK_PACKAGE_CONTACT "Snaplark developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "screen capture of windows, the desktop or what lies under the pointer")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "screen capture of windows, the desktop or what lies under the pointer
Snaplark lists the other programs' windows and moves or resizes the chosen
one, and captures that window, the whole desktop, or what lies under the mouse
pointer: the top-level window, the innermost child window, or one control
such as a button, found through the accessibility layer. Pointer captures fire
after a delay or on the Print Screen key, once or repeatedly until
Pause/Break. Pictures are saved by hand or under automatic names, as BMP,
JPEG, GIF (256 colours, dithered) or PNG.
.
The snaplark command does the same from scripts: capture to a file, standard
output or the clipboard, list and place windows, list monitors, convert
pictures.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Relative to the package's staging root, where dpkg-shlibdeps runs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "usr/${SNAPLARK_INSTALL_PRIVATE_DIR}")
# Object captures ask the AT-SPI accessibility bus, which at-spi2-core runs;
# without it they take the whole window.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "at-spi2-core")
# Installed programs carry no debugging information; folders are rwxr-xr-x
# whatever the builder's umask.
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
