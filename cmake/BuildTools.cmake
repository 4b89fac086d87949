# What the build is made with, chosen so a two-core machine builds the tree
# in reasonable time without changing what is built or tested:
#   - the compiler cache (ccache) when installed, set up so a clone of the
#     tree in another folder hits what this one compiled;
#   - the mold linker when installed (else lld, else the default);
#   - with lld, the code a headless host runs laid out together from the list
#     in cmake/code-order.txt (tools/code-order.sh writes it), so a run maps a
#     few hundred kilobytes of each library's code rather than nearly all of it
#     (this takes lld's place before mold's);
#   - line tables as debug information (function names, files and lines in
#     backtraces, sanitizer reports and debuggers); -DKTN_FULL_DEBUG_INFO=ON
#     gives full debug information (variables and types) for a debugging session.
# -DKTN_COMPILER_CACHE=OFF, -DKTN_FAST_LINKER=OFF and -DKTN_CODE_ORDER=OFF turn
# the first three off.

option(KTN_COMPILER_CACHE "Compile through ccache when it is installed" ON)
option(KTN_FAST_LINKER "Link with mold (or lld) when installed" ON)
option(KTN_CODE_ORDER "Lay out the code a headless host runs together (with lld)" ON)
option(KTN_FULL_DEBUG_INFO "Full debug information rather than line tables" OFF)

# Compiler cache. The launcher sets ccache's options for this tree: paths
# under the tree are hashed relative to it and the build folder's own name is
# left out, so every clone shares the cache; the precompiled headers are
# cached too, and shared between clones through a checksum of what they were
# made from (see ccache-launcher.sh.in); a file the cache misses is compiled
# once, its headers taken from the compiler's own dependency list rather than
# from a second, preprocessing run.
if(KTN_COMPILER_CACHE)
  find_program(KTN_CCACHE ccache)
  if(KTN_CCACHE)
    set(_launcher ${CMAKE_BINARY_DIR}/ccache-launcher.sh)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/ccache-launcher.sh.in ${_launcher} @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                    WORLD_EXECUTE)
    set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
  endif()
endif()

# Linker.
include(CheckLinkerFlag)
set(KTN_CODE_ORDER_FILE ${CMAKE_SOURCE_DIR}/cmake/code-order.txt)
if(KTN_CODE_ORDER)
  check_linker_flag(CXX "-fuse-ld=lld;LINKER:--symbol-ordering-file=${KTN_CODE_ORDER_FILE}" KTN_HAS_LLD_ORDER)
endif()
if(KTN_CODE_ORDER AND KTN_HAS_LLD_ORDER)
  # Each function in a section of its own, so the linker can place it where the list says.
  add_compile_options(-ffunction-sections)
  set(KTN_CODE_ORDER_IN_USE ON)
  add_link_options(-fuse-ld=lld LINKER:--symbol-ordering-file=${KTN_CODE_ORDER_FILE}
                   LINKER:--no-warn-symbol-ordering)
elseif(KTN_FAST_LINKER)
  check_linker_flag(CXX -fuse-ld=mold KTN_HAS_MOLD)
  if(KTN_HAS_MOLD)
    add_link_options(-fuse-ld=mold)
  else()
    check_linker_flag(CXX -fuse-ld=lld KTN_HAS_LLD)
    if(KTN_HAS_LLD)
      add_link_options(-fuse-ld=lld)
    endif()
  endif()
endif()

# Debug information: line tables unless full information is asked for.
if(NOT KTN_FULL_DEBUG_INFO)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(_lines_only -gline-tables-only)
  else()
    set(_lines_only -g1)
  endif()
  foreach(_lang C CXX)
    foreach(_config RELWITHDEBINFO DEBUG)
      string(REGEX REPLACE "(^| )-g( |$)" "\\1${_lines_only}\\2" CMAKE_${_lang}_FLAGS_${_config}
                           "${CMAKE_${_lang}_FLAGS_${_config}}")
    endforeach()
  endforeach()
endif()
