# The compiler warnings our code is built with, in one INTERFACE target, harrowmere_warnings.
# The top level links it into every target defined after it (link_libraries), so each library,
# test, fixture and benchmark of ours has them without a line of its own; a build configuration
# that adds flags of its own can link or extend it the same way. The headers of the libraries we
# use (libtorrent, Boost, Qt, GoogleTest) are system headers, whose warnings the compiler leaves
# out. With HARROWMERE_WARNINGS_AS_ERRORS any warning stops the build.
option(HARROWMERE_WARNINGS_AS_ERRORS "Stop the build at any compiler warning in our code" ON)

add_library(harrowmere_warnings INTERFACE)
target_compile_options(harrowmere_warnings INTERFACE
  -Wall -Wextra -Wshadow -Wsign-conversion
  $<$<COMPILE_LANGUAGE:CXX>:-Woverloaded-virtual>
  $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wuseless-cast>
  $<$<BOOL:${HARROWMERE_WARNINGS_AS_ERRORS}>:-Werror>)
