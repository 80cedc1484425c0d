# The process services the agent uses: the process table, the front process and the script runner.
# Fakes record what was asked; the Linux forms use /proc, posix_spawn, pidfd and EWMH over XCB.
pkg_check_modules(QB_XCB REQUIRED IMPORTED_TARGET GLOBAL xcb)

add_library(platform_process_fakes STATIC ${CMAKE_CURRENT_LIST_DIR}/processes_fake.cpp)
target_include_directories(platform_process_fakes PUBLIC ${CMAKE_SOURCE_DIR})
qb_warnings(platform_process_fakes)

add_library(platform_process_linux STATIC
  ${CMAKE_CURRENT_LIST_DIR}/processes_linux.cpp
  ${CMAKE_CURRENT_LIST_DIR}/front_process_linux.cpp
  ${CMAKE_CURRENT_LIST_DIR}/script_runner_linux.cpp)
target_include_directories(platform_process_linux PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(platform_process_linux PUBLIC gui_loop PRIVATE PkgConfig::QB_XCB)
qb_warnings(platform_process_linux)
