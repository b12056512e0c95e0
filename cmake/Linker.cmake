# Links with lld where it is installed (scripts/setup.sh installs it): a change to one library
# relinks every test executable, and lld links them several times faster than the default
# linker. HARROWMERE_LINKER names another (gold, bfd) or none ("default").
include(CheckLinkerFlag)
set(HARROWMERE_LINKER lld CACHE STRING "Linker passed to the compiler as -fuse-ld=, or default")
if(NOT HARROWMERE_LINKER STREQUAL "default")
  check_linker_flag(CXX -fuse-ld=${HARROWMERE_LINKER} HARROWMERE_LINKER_WORKS)
  if(HARROWMERE_LINKER_WORKS)
    add_link_options(-fuse-ld=${HARROWMERE_LINKER})
  endif()
endif()
