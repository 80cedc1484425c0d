# QB Keyboard on a private Xvfb: start-up to mapped and first drawn against a bare Qt window,
# resident memory, click on a key to key event.
find_package(X11 COMPONENTS Xtst Xdamage QUIET)
find_package(Qt6 COMPONENTS Widgets QUIET)
if(TARGET gui_qt AND TARGET platform_xvfb AND TARGET X11::Xtst AND TARGET X11::Xdamage)
  qb_bench(bench_qt_desktop
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/qt_desktop.cpp ${CMAKE_CURRENT_SOURCE_DIR}/qt_x11.cpp
            ${CMAKE_SOURCE_DIR}/gui/qt/tests/x_clicker.cpp
    LIBS keyboard gui_testing platform_fakes platform_xvfb qb_testing X11::X11 X11::Xtst
         X11::Xdamage)
  add_executable(bare_qt_window ${CMAKE_CURRENT_SOURCE_DIR}/programs/bare_qt_window.cpp)
  target_link_libraries(bare_qt_window PRIVATE Qt6::Widgets X11::X11 X11::Xtst)
  target_compile_definitions(bench_qt_desktop PRIVATE
    QB_KEYBOARD_PROGRAM="$<TARGET_FILE:qbkeyboard>"
    QB_KEYBOARD_RESOURCES="${CMAKE_SOURCE_DIR}/keyboard/resources"
    QB_BARE_QT_WINDOW="$<TARGET_FILE:bare_qt_window>")
  add_dependencies(bench_qt_desktop qbkeyboard bare_qt_window)
endif()

# The keyboard window through the desktop backend on a private Xvfb: a resize step, a caption pass.
if(TARGET gui_qt AND TARGET platform_xvfb)
  qb_bench(bench_keyboard_desktop
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/keyboard_desktop.cpp
    LIBS gui_qt keyboard platform_fakes platform_xvfb qb_testing)
  target_compile_definitions(bench_keyboard_desktop PRIVATE
    QB_KEYBOARD_RESOURCES="${CMAKE_SOURCE_DIR}/keyboard/resources")
endif()
