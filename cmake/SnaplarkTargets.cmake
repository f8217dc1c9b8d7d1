# Shared compile settings and helpers for Snaplark's libraries, tests and tools.

add_library(snaplark_warnings INTERFACE)
target_compile_options(snaplark_warnings INTERFACE
  -Wall -Wextra -Wshadow -Wconversion -Wsign-conversion -Wnon-virtual-dtor -Wpedantic
  $<$<BOOL:${SNAPLARK_WERROR}>:-Werror>)

# The core is one shared library (see cmake/SnaplarkProduct.cmake), so every
# library is position-independent; calls inside it stay direct.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_options(-fno-semantic-interposition)

if(SNAPLARK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Where the build tree puts the product: the same layout as an installation,
# so the program finds its private files the same way in both.
set(SNAPLARK_BIN_DIR "${PROJECT_BINARY_DIR}/bin")
set(SNAPLARK_PRIVATE_DIR "${PROJECT_BINARY_DIR}/lib/snaplark")
set(SNAPLARK_INSTALL_PRIVATE_DIR "lib/snaplark")

# snaplark_library(name [DEPS lib...] [PUBLIC_DEPS lib...])
# One static library per folder, built from every .cpp file in that folder
# (subfolders excluded), with the project root on the include path.
function(snaplark_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PUBLIC_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE snaplark_warnings ${ARG_DEPS} PUBLIC ${ARG_PUBLIC_DEPS})
endfunction()

# snaplark_test(name LABELS label... SOURCES file... LIBS lib...)
# A GoogleTest executable registered with ctest under the given labels.
function(snaplark_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "LABELS;SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE snaplark_warnings ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    SNAPLARK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    SNAPLARK_BINARY_DIR="${PROJECT_BINARY_DIR}"
    SNAPLARK_PROGRAM="${SNAPLARK_BIN_DIR}/snaplark")
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT})
endfunction()
