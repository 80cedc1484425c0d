# libdevlink: hand-off of queued reports to Java through readNativeUsbState, in a real JVM.
pkg_check_modules(BENCH_UMOCKDEV REQUIRED IMPORTED_TARGET umockdev-1.0)
add_library(devlink_bench_emulator STATIC ${CMAKE_SOURCE_DIR}/devlink/tests/usb_emulator.cpp)
target_include_directories(devlink_bench_emulator PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(devlink_bench_emulator PUBLIC PkgConfig::BENCH_UMOCKDEV)
qb_bench(bench_devlink SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/devlink_handoff.cpp
  LIBS devlink_core devlink_bench_emulator ${JAVA_JVM_LIBRARY})
