# Warning flags for the project's own code (never applied to third-party headers).
function(qb_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # GCC 12 warns of overlapping copies inside std::string's operator+ when optimising (PR 105329).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(QB_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# qb_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS l1 l2] [WRAPPER cmd...] [ENV K=V...])
# One GoogleTest binary registered as a single CTest test; labels select passes in scripts/test
# ("jvm": plain build only, "threaded": also under ThreadSanitizer, "serial": never in parallel).
function(qb_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;WRAPPER;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  qb_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${T_WRAPPER} $<TARGET_FILE:${name}>)
  qb_test_properties(${name} "${T_LABELS}" "${T_ENV}")
  qb_test_targets(${name} ${name})
endfunction()

# Labels and environment are lists: each goes in a call of its own so they stay whole.
function(qb_test_properties name labels env)
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
  set_property(GLOBAL PROPERTY QB_TEST_LABELS_${name} "${labels}")
  if(labels)
    set_tests_properties(${name} PROPERTIES LABELS "${labels}")
    if("serial" IN_LIST labels)
      set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
    endif()
  endif()
  if(env)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
  endif()
endfunction()

# qb_jvm_test(NAME JAVA_DIR dir MAIN pkg.Class LIBS target... [WRAPPER cmd...] [ENV K=V...] [LABELS ...])
# Compiles every .java under JAVA_DIR and runs MAIN in a real JVM with the native libraries of
# LIBS on java.library.path. The Java side exits non-zero on the first failed check.
function(qb_jvm_test name)
  cmake_parse_arguments(T "" "JAVA_DIR;MAIN" "LIBS;WRAPPER;ENV;LABELS" ${ARGN})
  if(NOT Java_JAVAC_EXECUTABLE)
    message(WARNING "no javac: ${name} not built")
    return()
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${T_JAVA_DIR}/*.java)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${name}_classes)
  add_custom_command(OUTPUT ${out}/.stamp
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
    COMMAND ${Java_JAVAC_EXECUTABLE} -nowarn -d ${out} ${sources}
    COMMAND ${CMAKE_COMMAND} -E touch ${out}/.stamp
    DEPENDS ${sources} VERBATIM)
  add_custom_target(${name}_java ALL DEPENDS ${out}/.stamp)
  set(libdirs "")
  foreach(lib ${T_LIBS})
    list(APPEND libdirs $<TARGET_FILE_DIR:${lib}>)
    add_dependencies(${name}_java ${lib})
  endforeach()
  list(JOIN libdirs ":" libpath)
  add_test(NAME ${name}
    COMMAND ${T_WRAPPER} ${Java_JAVA_EXECUTABLE} -Xcheck:jni -Djava.library.path=${libpath}
            -cp ${out} ${T_MAIN})
  qb_test_properties(${name} "jvm;${T_LABELS}" "${T_ENV}")
  qb_test_targets(${name} ${name}_java)
endfunction()

# qb_test_targets(TEST target...): what must be built for TEST to run (its own dependencies come
# along). The sanitizer passes build only what the tests they select need: see qb_pass_target.
function(qb_test_targets test)
  set_property(GLOBAL APPEND PROPERTY QB_TESTS ${test})
  set_property(GLOBAL APPEND PROPERTY QB_TEST_TARGETS_${test} ${ARGN})
endfunction()

# qb_pass_target(NAME [WITH label...] [WITHOUT label...]): one target building the tests whose
# labels include one of WITH (every test when none is given) and none of WITHOUT, as ctest's -L
# and -LE select them. Called once every test is declared.
function(qb_pass_target name)
  cmake_parse_arguments(P "" "" "WITH;WITHOUT" ${ARGN})
  add_custom_target(${name})
  get_property(tests GLOBAL PROPERTY QB_TESTS)
  foreach(test ${tests})
    get_property(labels GLOBAL PROPERTY QB_TEST_LABELS_${test})
    set(take TRUE)
    if(P_WITH)
      set(take FALSE)
      foreach(l ${P_WITH})
        if(l IN_LIST labels)
          set(take TRUE)
        endif()
      endforeach()
    endif()
    foreach(l ${P_WITHOUT})
      if(l IN_LIST labels)
        set(take FALSE)
      endif()
    endforeach()
    if(take)
      get_property(targets GLOBAL PROPERTY QB_TEST_TARGETS_${test})
      add_dependencies(${name} ${targets})
    endif()
  endforeach()
endfunction()
