# harrowmere_add_layer(<target> [DEPS <targets or packages...>])
# One static library per layer folder, made of every .cpp in that folder, so
# adding a source file never edits a shared list.
function(harrowmere_add_layer target)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC ${L_DEPS} Threads::Threads)
endfunction()
