# harrowmere_add_test(<name> LABEL <layer> SOURCES <files...> LIBS <targets...>
#                     [TIMEOUT <seconds>] [SERIAL])
# Builds one GoogleTest executable and registers each of its test cases with
# CTest under the layer's label, so ctest -L <layer> selects a layer and ctest -j
# runs cases in parallel. SERIAL keeps the executable's cases from running
# alongside other SERIAL tests (for process-wide names such as the instance lock).
find_package(GTest REQUIRED)
include(GoogleTest)

# Fails the configuration unless `label` names one of the layers.
function(harrowmere_check_label name label)
  set(layers platform core engine shell markup ui e2e)
  if(NOT label IN_LIST layers)
    message(FATAL_ERROR "test ${name} needs a LABEL naming its layer, one of: ${layers}")
  endif()
endfunction()

# A build whose code runs slower (a sanitizer build sets HARROWMERE_TEST_TIME_SCALE) gives its
# tests that many times their time limit.
macro(harrowmere_scale_test_time variable)
  if(HARROWMERE_TEST_TIME_SCALE)
    math(EXPR ${variable} "${${variable}} * ${HARROWMERE_TEST_TIME_SCALE}")
  endif()
endmacro()

function(harrowmere_add_test name)
  cmake_parse_arguments(T "SERIAL" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  harrowmere_check_label(${name} "${T_LABEL}")
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  harrowmere_scale_test_time(T_TIMEOUT)
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  set(props LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT})
  if(T_SERIAL)
    list(APPEND props RESOURCE_LOCK harrowmere_serial)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${T_LABEL}."
    PROPERTIES ${props})
endfunction()

# harrowmere_add_script_test(<name> LABEL <layer> COMMAND <command...>
#                            [TIMEOUT <seconds>] [PROCESSORS <n>] [SERIAL])
# Registers one test that runs a command (a script) under the layer's label, named
# "<layer>.<name>" like the GoogleTest cases. PROCESSORS tells ctest -j how many cores the
# test keeps busy; SERIAL is as for harrowmere_add_test.
function(harrowmere_add_script_test name)
  cmake_parse_arguments(T "SERIAL" "LABEL;TIMEOUT;PROCESSORS" "COMMAND" ${ARGN})
  harrowmere_check_label(${name} "${T_LABEL}")
  if(NOT T_COMMAND)
    message(FATAL_ERROR "test ${name} needs a COMMAND")
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  harrowmere_scale_test_time(T_TIMEOUT)
  add_test(NAME ${T_LABEL}.${name} COMMAND ${T_COMMAND})
  set(props LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT})
  if(HARROWMERE_TEST_TIME_SCALE)
    list(APPEND props ENVIRONMENT HARROWMERE_WAIT_SCALE=${HARROWMERE_TEST_TIME_SCALE})
  endif()
  if(T_PROCESSORS)
    list(APPEND props PROCESSORS ${T_PROCESSORS})
  endif()
  if(T_SERIAL)
    list(APPEND props RESOURCE_LOCK harrowmere_serial)
  endif()
  set_tests_properties(${T_LABEL}.${name} PROPERTIES ${props})
endfunction()

# Adds every direct subfolder of the current folder that has a CMakeLists.txt,
# so parallel work on separate test folders never edits a shared list.
function(harrowmere_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
