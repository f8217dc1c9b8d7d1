# The shipped program, laid out in the build tree as it is installed:
#   bin/snaplark                          the command line (Qt-free)
#   lib/snaplark/libsnaplark_core.so      the core: every Qt-free library
#   lib/snaplark/libsnaplark_x11.so       the X11 backend (xcb), loaded on the first CreatePlatform()
#   lib/snaplark/libsnaplark_window.so    the window (Qt), loaded only when it opens
#   lib/snaplark/snaplark-atspi-query     the accessibility helper
# The program and the window share the one core; the fake backend is not in it.
# The X11 backend is a module of its own so that the commands that never reach
# the desktop (convert above all) start without loading the eight xcb and X
# libraries under it.

set(snaplark_core_libraries
  snaplark_imaging snaplark_quantize snaplark_gif snaplark_saving
  snaplark_platform snaplark_atspi
  snaplark_capture snaplark_targeting snaplark_sequence
  snaplark_controls_core snaplark_pages)

add_library(snaplark_core SHARED ${PROJECT_SOURCE_DIR}/cmake/CoreLibrary.cpp
  ${PROJECT_SOURCE_DIR}/platform/x11/module/CreatePlatformFromModule.cpp)
set(core_archives)
foreach(library ${snaplark_core_libraries})
  list(APPEND core_archives $<TARGET_FILE:${library}>)
endforeach()
# Every object of the core's archives, then the archives again for their own
# dependencies (libjpeg, xcb, ...).
target_link_libraries(snaplark_core PRIVATE
  -Wl,--whole-archive ${core_archives} -Wl,--no-whole-archive ${snaplark_core_libraries})
target_link_libraries(snaplark_core PRIVATE snaplark_warnings ${CMAKE_DL_LIBS})
target_link_options(snaplark_core PRIVATE -Wl,--no-undefined)
target_include_directories(snaplark_core PRIVATE ${PROJECT_SOURCE_DIR} INTERFACE ${PROJECT_SOURCE_DIR})
set_target_properties(snaplark_core PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${SNAPLARK_PRIVATE_DIR})

# The X11 backend's objects over the core (linked by file, not as a target, so
# that none of the core's own archives is copied in). Only the entry is
# exported; the archive's symbols stay inside the module.
add_library(snaplark_x11 MODULE ${PROJECT_SOURCE_DIR}/platform/x11/module/X11ModuleEntry.cpp)
target_include_directories(snaplark_x11 PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(snaplark_x11 PRIVATE snaplark_warnings
  $<TARGET_FILE:snaplark_platform_x11> snaplark_core PkgConfig::SNAPLARK_XCB)
add_dependencies(snaplark_x11 snaplark_platform_x11)
target_link_options(snaplark_x11 PRIVATE -Wl,--no-undefined -Wl,--exclude-libs,ALL)
set_target_properties(snaplark_x11 PROPERTIES
  PREFIX lib
  LIBRARY_OUTPUT_DIRECTORY ${SNAPLARK_PRIVATE_DIR}
  BUILD_WITH_INSTALL_RPATH ON
  INSTALL_RPATH "$ORIGIN")

find_package(PNG REQUIRED)
add_executable(snaplark ${PROJECT_SOURCE_DIR}/cli/main.cpp $<TARGET_OBJECTS:snaplark_cli_objects>)
target_link_libraries(snaplark PRIVATE snaplark_warnings snaplark_core PNG::PNG ${CMAKE_DL_LIBS})
if(LIBDEFLATE_INCLUDE_DIR AND LIBDEFLATE_LIBRARY)
  target_link_libraries(snaplark PRIVATE ${LIBDEFLATE_LIBRARY})
endif()
set_target_properties(snaplark PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${SNAPLARK_BIN_DIR}
  BUILD_WITH_INSTALL_RPATH ON
  INSTALL_RPATH "$ORIGIN/../${SNAPLARK_INSTALL_PRIVATE_DIR}")
add_dependencies(snaplark snaplark-atspi-query snaplark_x11)

install(TARGETS snaplark RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS snaplark_core snaplark_x11 LIBRARY DESTINATION ${SNAPLARK_INSTALL_PRIVATE_DIR})

if(SNAPLARK_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Widgets DBus)
  add_library(snaplark_window MODULE
    ${PROJECT_SOURCE_DIR}/app/launcher/WindowModuleEntry.cpp
    $<TARGET_OBJECTS:snaplark_app_objects>
    $<TARGET_OBJECTS:snaplark_controls_objects>)
  target_link_libraries(snaplark_window PRIVATE snaplark_warnings snaplark_core Qt6::Widgets Qt6::DBus)
  target_link_options(snaplark_window PRIVATE -Wl,--no-undefined)
  set_target_properties(snaplark_window PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${SNAPLARK_PRIVATE_DIR}
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN")
  add_dependencies(snaplark snaplark_window)
  install(TARGETS snaplark_window LIBRARY DESTINATION ${SNAPLARK_INSTALL_PRIVATE_DIR})
endif()
