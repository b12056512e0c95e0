# harrowmere_add_bench(<name> SOURCES <files...> LIBS <targets...>)
# Builds one benchmark executable. Benchmarks are built with everything else (so they keep
# compiling) but never run by CTest: each is run by hand and prints its figures and their
# ratios against a floor or a peer measured in the same run.
function(harrowmere_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} Threads::Threads)
endfunction()
