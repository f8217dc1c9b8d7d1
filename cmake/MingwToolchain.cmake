# Cross-compiling for Windows with Debian's mingw-w64 (posix thread model, so
# std::thread works). Included by the per-target toolchain files, which set
# SNAPLARK_MINGW_TRIPLE and SNAPLARK_MINGW_PROCESSOR first.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${SNAPLARK_MINGW_PROCESSOR})

set(CMAKE_C_COMPILER ${SNAPLARK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SNAPLARK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${SNAPLARK_MINGW_TRIPLE}-windres)
set(CMAKE_ASM_NASM_COMPILER nasm)

# The libraries built from Debian's source packages (scripts/setup --windows)
# come first, then the mingw-w64 system root (zlib from libz-mingw-w64-dev).
if(NOT SNAPLARK_WIN_DEPS)
  set(SNAPLARK_WIN_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build-win-deps/${SNAPLARK_MINGW_TRIPLE}")
endif()
get_filename_component(SNAPLARK_WIN_DEPS "${SNAPLARK_WIN_DEPS}" ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH "${SNAPLARK_WIN_DEPS}" /usr/${SNAPLARK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static libraries only: the program is one file with no DLLs beyond Windows' own.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
# FindZLIB would take the import library libz.dll.a; the static one is wanted.
set(ZLIB_LIBRARY /usr/${SNAPLARK_MINGW_TRIPLE}/lib/libz.a CACHE FILEPATH "zlib, static")
set(ZLIB_INCLUDE_DIR /usr/${SNAPLARK_MINGW_TRIPLE}/include CACHE PATH "zlib's headers")
