# The Windows build, cross-compiled with mingw-w64 (cmake/<triple>.cmake):
# the Qt-free core, the Win32 platform backend and snaplark.exe, linked
# statically (one file, no DLLs beyond Windows' own), and the tests that run
# under Wine. Included from the top CMakeLists.txt instead of the Linux
# folders' own CMakeLists.txt.
#
# Each library is its folder's .cpp files, less those listed as POSIX-only,
# plus the folder's win32/ subfolder (every Windows-only file lives there).

find_package(JPEG REQUIRED)
find_package(PNG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)
add_link_options(-static)
# ctest runs the Windows programs through Wine (scripts/wine-run).
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run)
# GCC 12's -Wrestrict misfires on std::string concatenation at -O3 (GCC bug 105329).
add_compile_options(-Wno-restrict)
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)

# snaplark_win_library(name folder [POSIX_ONLY file...] [DEPS lib...] [PUBLIC_DEPS lib...])
function(snaplark_win_library name folder)
  cmake_parse_arguments(ARG "" "" "POSIX_ONLY;DEPS;PUBLIC_DEPS" ${ARGN})
  set(dir ${PROJECT_SOURCE_DIR}/${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/win32/*.cpp)
  foreach(file ${ARG_POSIX_ONLY})
    list(REMOVE_ITEM sources ${dir}/${file})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE snaplark_warnings ${ARG_DEPS} PUBLIC ${ARG_PUBLIC_DEPS})
endfunction()

snaplark_win_library(snaplark_imaging imaging POSIX_ONLY AtomicFile.cpp PendingTemporaryFiles.cpp)
snaplark_win_library(snaplark_quantize quantize PUBLIC_DEPS snaplark_imaging)
snaplark_win_library(snaplark_gif gif PUBLIC_DEPS snaplark_imaging)
snaplark_win_library(snaplark_saving saving
  DEPS JPEG::JPEG PNG::PNG ZLIB::ZLIB Threads::Threads PUBLIC_DEPS snaplark_quantize snaplark_gif snaplark_imaging)
# The settings file through the system's own calls (platform/win32/).
snaplark_win_library(snaplark_platform platform POSIX_ONLY IniFile.cpp SettingsPath.cpp HelperProcess.cpp PrivateModule.cpp
  PUBLIC_DEPS snaplark_imaging)
snaplark_win_library(snaplark_platform_win32 platform/win32
  PUBLIC_DEPS snaplark_platform user32 gdi32 ole32 oleaut32 oleacc uuid)
snaplark_win_library(snaplark_capture capture PUBLIC_DEPS snaplark_platform snaplark_imaging)
snaplark_win_library(snaplark_targeting capture/targeting
  PUBLIC_DEPS snaplark_capture snaplark_platform snaplark_imaging)
snaplark_win_library(snaplark_sequence capture/sequence
  PUBLIC_DEPS snaplark_targeting snaplark_capture snaplark_platform snaplark_imaging)
snaplark_win_library(snaplark_controls_core controls PUBLIC_DEPS snaplark_imaging)
snaplark_win_library(snaplark_pages pages
  PUBLIC_DEPS snaplark_sequence snaplark_targeting snaplark_capture snaplark_saving snaplark_controls_core
              snaplark_platform snaplark_imaging)
snaplark_win_library(snaplark_cli cli POSIX_ONLY main.cpp InputFile.cpp WindowModule.cpp win32/WinMain.cpp
  DEPS PNG::PNG ZLIB::ZLIB
  PUBLIC_DEPS snaplark_pages snaplark_saving snaplark_capture snaplark_targeting snaplark_platform
              windowscodecs ole32)

# The native main window (win32/): common controls over the page logic.
snaplark_win_library(snaplark_window win32
  PUBLIC_DEPS snaplark_pages snaplark_platform comctl32 comdlg32 gdi32 user32)

add_executable(snaplark cli/win32/WinMain.cpp cli/win32/snaplark.rc)
target_link_libraries(snaplark PRIVATE snaplark_warnings snaplark_cli snaplark_window snaplark_platform_win32)
# wmain: the arguments as UTF-16.
target_link_options(snaplark PRIVATE -municode)
# snaplark.exe stays beside the test programs, which start it from there.

include(${CMAKE_CURRENT_LIST_DIR}/WindowsTests.cmake)
