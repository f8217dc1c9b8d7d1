# The tests of the Windows build, run under Wine by ctest (scripts/test-windows
# sets up the Wine prefix and the private display): label "wine".
enable_testing()

# GoogleTest from Debian's own sources (libgtest-dev), built with the cross compiler.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# The sample screenshots as binary PPM, made on the build machine.
set(QUANTIZE_PICTURE_DIR ${PROJECT_BINARY_DIR}/quantize-pictures)
set(quantize_pictures)
foreach(name desktop_mixed_1080 photo_cups_1080 term_ls_1080 web_debref_1080)
  set(png ${SNAPLARK_IMAGES_DIR}/${name}.png)
  set(ppm ${QUANTIZE_PICTURE_DIR}/${name}.ppm)
  if(EXISTS ${png} AND EXISTS /usr/bin/convert)
    add_custom_command(OUTPUT ${ppm}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${QUANTIZE_PICTURE_DIR}
      COMMAND /usr/bin/convert ${png} -depth 8 ppm:${ppm}
      DEPENDS ${png} VERBATIM)
    list(APPEND quantize_pictures ${ppm})
  endif()
endforeach()
add_custom_target(quantize_sample_pictures ALL DEPENDS ${quantize_pictures})

# The picture pipeline's and the capture logic's unit tests, unchanged.
set(tests ${PROJECT_SOURCE_DIR}/tests)
# The scriptable backend, for the logic tests; never in the program.
snaplark_win_library(snaplark_platform_fake platform/fake PUBLIC_DEPS snaplark_platform snaplark_imaging)
add_library(snaplark_quantize_literal STATIC ${tests}/quantize/LiteralQuantizer.cpp)
target_link_libraries(snaplark_quantize_literal PUBLIC snaplark_imaging PRIVATE snaplark_warnings)
snaplark_test(quantize_tests LABELS wine unit TIMEOUT 600
  SOURCES ${tests}/quantize/PaletteTest.cpp ${tests}/quantize/ErrorLimitTableTest.cpp
          ${tests}/quantize/DitherTest.cpp ${tests}/quantize/OctreeTest.cpp
          ${tests}/quantize/EquivalenceTest.cpp ${tests}/quantize/QuantizeGraphicTest.cpp
  LIBS snaplark_quantize snaplark_quantize_literal)
target_compile_definitions(quantize_tests PRIVATE QUANTIZE_PICTURE_DIR="${QUANTIZE_PICTURE_DIR}")
add_dependencies(quantize_tests quantize_sample_pictures)

add_library(gif_literal_lzw STATIC ${tests}/gif/LiteralLzw.cpp)
target_include_directories(gif_literal_lzw PUBLIC ${tests}/gif ${PROJECT_SOURCE_DIR})
target_link_libraries(gif_literal_lzw PUBLIC snaplark_imaging PRIVATE snaplark_warnings)
snaplark_test(gif_unit_tests LABELS wine unit
  SOURCES ${tests}/gif/test_gif_file.cpp ${tests}/gif/test_gif_import.cpp
  LIBS snaplark_gif gif_literal_lzw)

snaplark_test(capture_tests LABELS wine unit
  SOURCES ${tests}/capture/WindowAreaCaptureTest.cpp ${tests}/capture/DesktopCaptureTest.cpp
  LIBS snaplark_capture snaplark_platform_fake)
snaplark_test(pages_tests LABELS wine unit
  SOURCES ${tests}/pages/WindowListTest.cpp ${tests}/pages/SaveDialogNameTest.cpp
  LIBS snaplark_pages snaplark_platform_fake)

# snaplark.exe convert writes the Linux build's bytes (needs the Linux build's
# bin/snaplark: SNAPLARK_LINUX_CLI).
set(SNAPLARK_LINUX_CLI "${PROJECT_SOURCE_DIR}/build/bin/snaplark" CACHE FILEPATH
    "The Linux build's snaplark, for the byte-identity test")
add_test(NAME convert_identity
  COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/convert-identity.sh
          ${SNAPLARK_LINUX_CLI} $<TARGET_FILE:snaplark> ${SNAPLARK_IMAGES_DIR} ${QUANTIZE_PICTURE_DIR})
set_tests_properties(convert_identity PROPERTIES LABELS wine TIMEOUT 900)

# The Win32 backend and snaplark.exe's list, place and capture against known
# windows on the Wine desktop.
snaplark_test(win32_desktop_tests LABELS wine TIMEOUT 300
  SOURCES ${tests}/windows/Win32DesktopTest.cpp ${tests}/windows/KnownWindows.cpp
  LIBS snaplark_platform_win32)
add_dependencies(win32_desktop_tests snaplark)

snaplark_test(atomic_file_win32_tests LABELS wine unit
  SOURCES ${tests}/windows/AtomicFileWin32Test.cpp
  LIBS snaplark_saving)


snaplark_test(win32_clipboard_tests LABELS wine unit
  SOURCES ${tests}/windows/Win32ClipboardTest.cpp
  LIBS snaplark_platform_win32)

# The native main window under Wine, driven by real input: xdotool clicks and
# keys on the Wine windows, window_probe.exe reads the controls back through
# the Win32 calls. One at a time: it owns the pointer, the focus and the hot keys.
add_executable(window_probe ${tests}/win32window/WindowProbe.cpp)
target_link_libraries(window_probe PRIVATE snaplark_warnings comctl32 user32)
target_link_options(window_probe PRIVATE -municode)
add_test(NAME win32_window
  COMMAND ${PROJECT_SOURCE_DIR}/tests/win32window/window-test.sh $<TARGET_FILE:snaplark> $<TARGET_FILE:window_probe>)
set_tests_properties(win32_window PROPERTIES LABELS wine TIMEOUT 900 RUN_SERIAL TRUE)

# The window's controls on real Windows controls: the numeric edit, the folder
# tree, the settings file and the stored layout.
snaplark_test(win32_controls_tests LABELS wine unit
  SOURCES ${tests}/win32window/Win32ControlsTest.cpp
  LIBS snaplark_window)
