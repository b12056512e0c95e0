# Sanitizer builds: -DHARROWMERE_SANITIZE=address (AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer, with the standard library's own assertions) or
# -DHARROWMERE_SANITIZE=thread (ThreadSanitizer). scripts/sanitize.sh configures, builds and
# runs the suite under each. Every executable of such a build gets the runtime options and
# suppressions compiled in (cmake/sanitizer_defaults.c), so they hold where a test starts the
# program with a clean environment as well as under ctest.
set(HARROWMERE_SANITIZE "" CACHE STRING "Sanitizer build: empty, address or thread")
set_property(CACHE HARROWMERE_SANITIZE PROPERTY STRINGS "" address thread)

if(HARROWMERE_SANITIZE STREQUAL "")
  return()
elseif(HARROWMERE_SANITIZE STREQUAL "address")
  set(harrowmere_sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
elseif(HARROWMERE_SANITIZE STREQUAL "thread")
  set(harrowmere_sanitizer_flags -fsanitize=thread)
else()
  message(FATAL_ERROR "HARROWMERE_SANITIZE must be empty, address or thread, not ${HARROWMERE_SANITIZE}")
endif()

add_compile_options(${harrowmere_sanitizer_flags} -fno-omit-frame-pointer)
# GCC's flow analysis sees uninitialised values inside libstdc++ (<regex>, std::function) that
# the instrumentation leaves it unable to follow: warned, never an error here.
add_compile_options(-Wno-error=maybe-uninitialized)
add_link_options(${harrowmere_sanitizer_flags})
# Instrumented code runs several times slower: the tests' waits (tests/support/wait.h, the
# desktop harness's waiting.py) and their time limits (cmake/Testing.cmake) stretch by this
# factor.
set(HARROWMERE_SANITIZER_SLOWDOWN 4)
add_compile_definitions(HARROWMERE_SANITIZER_SLOWDOWN=${HARROWMERE_SANITIZER_SLOWDOWN})
set(HARROWMERE_TEST_TIME_SCALE ${HARROWMERE_SANITIZER_SLOWDOWN})

# The runtime options, compiled into every executable once all folders have made theirs.
add_library(sanitizer_defaults OBJECT ${CMAKE_CURRENT_LIST_DIR}/sanitizer_defaults.c)
target_compile_definitions(sanitizer_defaults PRIVATE
  HARROWMERE_SANITIZE_$<UPPER_CASE:${HARROWMERE_SANITIZE}>=1)

function(harrowmere_link_sanitizer_defaults directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_link_libraries(${target} PRIVATE sanitizer_defaults)
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    harrowmere_link_sanitizer_defaults(${subdirectory})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR}
               CALL harrowmere_link_sanitizer_defaults ${CMAKE_SOURCE_DIR})
