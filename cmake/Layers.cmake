# harrowmere_add_layer(<target> [DEPS <targets or packages...>] [PRIVATE_DEPS <...>])
# One static library per layer folder, made of every .cpp in that folder, so
# adding a source file never edits a shared list.
#
# Each layer is included by its folder's name ("core/session.h", "win32/text.h", "xaml/window.h")
# from an include root of its own that holds only that folder (a link to it, made in the build
# folder). The root is a PUBLIC include folder of the layer's library, so a file sees exactly the
# layers its target links: DEPS are linked PUBLIC (what the layer's headers need, and so every
# target above), PRIVATE_DEPS only for the layer's own sources. An include of a layer the target
# does not link (platform including core, core including shell, Qt outside the presenter) does
# not compile.
function(harrowmere_add_layer target)
  cmake_parse_arguments(L "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${target} STATIC ${sources})
  harrowmere_layer_include_root(root ${CMAKE_CURRENT_SOURCE_DIR})
  target_include_directories(${target} PUBLIC ${root})
  target_link_libraries(${target} PUBLIC ${L_DEPS} Threads::Threads PRIVATE ${L_PRIVATE_DEPS})
endfunction()

# harrowmere_layer_include_root(<out-var> <folder>)
# Sets <out-var> to a folder in the build tree that holds one entry, named as <folder> is
# included, linking to <folder>.
function(harrowmere_layer_include_root out folder)
  get_filename_component(name ${folder} NAME)
  set(root ${CMAKE_BINARY_DIR}/include_roots/${name})
  file(MAKE_DIRECTORY ${root})
  set(link ${root}/${name})
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} linked)
    if(NOT linked STREQUAL folder)
      file(REMOVE ${link})
    endif()
  endif()
  if(NOT IS_SYMLINK ${link})
    file(CREATE_LINK ${folder} ${link} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()
