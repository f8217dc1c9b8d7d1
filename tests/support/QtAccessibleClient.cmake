# snaplark-qt-accessible-client: a Qt window with buttons published over
# AT-SPI, for the accessibility tests. Include this file wherever the client
# is needed; it defines the target once.
include_guard(GLOBAL)
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_executable(snaplark-qt-accessible-client ${CMAKE_CURRENT_LIST_DIR}/qt_accessible_client.cpp)
target_link_libraries(snaplark-qt-accessible-client PRIVATE snaplark_warnings Qt6::Widgets)
set_target_properties(snaplark-qt-accessible-client PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/support)
