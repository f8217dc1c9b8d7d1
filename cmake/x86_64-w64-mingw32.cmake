# 64-bit Windows (built and tested under Wine).
set(SNAPLARK_MINGW_TRIPLE x86_64-w64-mingw32)
set(SNAPLARK_MINGW_PROCESSOR AMD64)
include(${CMAKE_CURRENT_LIST_DIR}/MingwToolchain.cmake)
