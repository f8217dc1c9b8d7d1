# 32-bit Windows, the original's target (built and linked only).
set(SNAPLARK_MINGW_TRIPLE i686-w64-mingw32)
set(SNAPLARK_MINGW_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/MingwToolchain.cmake)
