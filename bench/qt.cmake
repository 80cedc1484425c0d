# The desktop backend on a private Xvfb: start-up to mapped, resident memory, click to key event.
find_package(X11 COMPONENTS Xtst QUIET)
if(TARGET gui_qt AND TARGET platform_xvfb AND TARGET X11::Xtst)
  qb_bench(bench_qt_desktop
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/qt_desktop.cpp ${CMAKE_CURRENT_SOURCE_DIR}/qt_x11.cpp
            ${CMAKE_SOURCE_DIR}/gui/qt/tests/x_clicker.cpp
    LIBS gui_qt platform platform_xvfb qb_testing X11::X11 X11::Xtst)
  target_compile_definitions(bench_qt_desktop PRIVATE
    QB_KEYBOARD_PROGRAM="$<TARGET_FILE:qbkeyboard>")
  add_dependencies(bench_qt_desktop qbkeyboard)
endif()

# The keyboard window through the desktop backend on a private Xvfb: a resize step, a caption pass.
if(TARGET gui_qt AND TARGET platform_xvfb)
  qb_bench(bench_keyboard_desktop
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/keyboard_desktop.cpp
    LIBS gui_qt keyboard platform_fakes platform_xvfb qb_testing)
  target_compile_definitions(bench_keyboard_desktop PRIVATE
    QB_KEYBOARD_RESOURCES="${CMAKE_SOURCE_DIR}/keyboard/resources")
endif()
