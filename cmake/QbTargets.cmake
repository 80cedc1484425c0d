# Warning flags for the project's own code (never applied to third-party headers).
function(qb_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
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
endfunction()

# Labels and environment are lists: each goes in a call of its own so they stay whole.
function(qb_test_properties name labels env)
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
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
endfunction()
