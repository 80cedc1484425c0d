# QB Keyboard: building the keyboard window with its 126 controls.
qb_bench(bench_keyboard_construction
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/keyboard_construction.cpp
  LIBS keyboard gui_testing platform_fakes qb_testing)
target_compile_definitions(bench_keyboard_construction PRIVATE
  QB_KEYBOARD_RESOURCES="${CMAKE_SOURCE_DIR}/keyboard/resources")
# QB Keyboard: one click on a character key with Shift latched (routing, typing, posting, captions).
qb_bench(bench_keyboard_typing_click
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/keyboard_typing_click.cpp
  LIBS keyboard gui_testing platform_fakes qb_testing)
target_compile_definitions(bench_keyboard_typing_click PRIVATE
  QB_KEYBOARD_RESOURCES="${CMAKE_SOURCE_DIR}/keyboard/resources")

# Keyboard core: one sizing pass with its placing, one captioning on a real keymap.
qb_bench(bench_keyboard_core_sizing
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/keyboard_core_sizing.cpp
  LIBS keyboard gui_testing platform_fakes)
qb_bench(bench_keyboard_core_captions
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/keyboard_core_captions.cpp
  LIBS keyboard gui_testing platform_fakes)

# Labels: a group of 3000 labels listed in the label manager and in the label key's menu.
qb_bench(bench_keyboard_labels_listing
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/keyboard_labels_listing.cpp
  LIBS keyboard gui_testing platform_fakes qb_testing)
target_compile_definitions(bench_keyboard_labels_listing PRIVATE
  QB_KEYBOARD_RESOURCES="${CMAKE_SOURCE_DIR}/keyboard/resources")
