# Helpers shared by every folder of the tree.

# Precompiled headers: the standard headers most files include (and
# GoogleTest in test programs), compiled once for the libraries and once for
# the test programs rather than once per file. With GCC a file that uses them maps the whole
# header, which costs system time; still, a cold build of the tree on two
# cores takes about an eighth less with them (clang, which reads only what a
# file uses, saves a third). A file still includes what it uses:
# -DKTN_PRECOMPILED_HEADERS=OFF leaves them out.
option(KTN_PRECOMPILED_HEADERS "Precompile the most used headers" ON)
set(KTN_STD_HEADERS <algorithm> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <cwchar>
    <deque> <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional> <set> <sstream> <string>
    <string_view> <thread> <unordered_map> <utility> <vector>)
set(KTN_LIBRARY_HEADERS ${KTN_STD_HEADERS})
set(KTN_TEST_HEADERS <gtest/gtest.h> ${KTN_STD_HEADERS})

# ktn_precompiled_headers(TARGET KIND HEADERS...)
# With GCC the targets of a kind (LIBRARY or TEST, each compiled with the same
# options) share the headers the first of them precompiled: a cold build makes
# two rather than one per target, each of which took GCC ten seconds or more.
# Clang, which refuses a header precompiled with other macros defined, makes
# each target's own.
function(ktn_precompiled_headers target kind)
  if(NOT KTN_PRECOMPILED_HEADERS)
    return()
  endif()
  get_property(_first GLOBAL PROPERTY KTN_PRECOMPILED_${kind})
  if(_first AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_precompile_headers(${target} REUSE_FROM ${_first})
  else()
    target_precompile_headers(${target} PRIVATE ${ARGN})
    set_property(GLOBAL PROPERTY KTN_PRECOMPILED_${kind} ${target})
  endif()
endfunction()

# ktn_library(NAME [SOURCES...] [INCLUDE dir...] [LIBS lib...])
# A shared library from the folder's src/**/*.cpp (plus extra sources), with the
# folder's include/ as its public include path.
# ktn_code_order(TARGET): the target is linked again when the code order changes.
function(ktn_code_order target)
  if(KTN_CODE_ORDER_IN_USE)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${KTN_CODE_ORDER_FILE})
  endif()
endfunction()

function(ktn_library name)
  cmake_parse_arguments(A "" "" "SOURCES;INCLUDE;LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  if(NOT _srcs AND NOT A_SOURCES)
    # Headers only, so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include ${A_INCLUDE})
    if(A_LIBS)
      target_link_libraries(${name} INTERFACE ${A_LIBS})
    endif()
    return()
  endif()
  add_library(${name} SHARED ${_srcs} ${A_SOURCES})
  # No <name>_EXPORTS macro (each library marks its exports with its own API macro): the
  # libraries are compiled with the same macros, so they can share precompiled headers.
  set_target_properties(${name} PROPERTIES DEFINE_SYMBOL "")
  ktn_code_order(${name})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include ${A_INCLUDE})
  ktn_precompiled_headers(${name} LIBRARY ${KTN_LIBRARY_HEADERS})
  # A library's own headers are included by their path under src/ (its rooms).
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  if(A_LIBS)
    target_link_libraries(${name} PUBLIC ${A_LIBS})
  endif()
  if(A_PRIVATE_LIBS)
    target_link_libraries(${name} PRIVATE ${A_PRIVATE_LIBS})
  endif()
endfunction()

# ktn_tests(NAME LIBS lib...)
# One GoogleTest program from the folder's tests/*.cpp, registered with CTest.
function(ktn_tests name)
  if(NOT KTN_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT _srcs AND NOT A_SOURCES)
    return()
  endif()
  add_executable(${name} ${_srcs} ${A_SOURCES})
  # Our own main (it fails a test for every message box and stand-in fixme the
  # test did not declare) and the helpers every folder's tests share.
  target_link_libraries(${name} PRIVATE ${A_LIBS} PlatformCoreTesting)
  # Tests of a library's inner parts include its own headers as it does.
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  endif()
  ktn_test_options(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# ktn_test_options(TARGET)
# How a test program's own files are compiled: optimised for debugging (-Og),
# which costs a third less to compile than the libraries' -O2; the libraries
# under test are built as they ship.
function(ktn_test_options target)
  target_compile_options(${target} PRIVATE -Og)
  ktn_precompiled_headers(${target} TEST ${KTN_TEST_HEADERS})
endfunction()

# ktn_resources(TARGET FUNCTION name [DIR folder] [INCLUDE dir...])
# The module's resources folder (resources/ unless DIR says otherwise) built
# into the module: its *.rc scripts, with the images they name, become the
# source of `const ktn::ui::ModuleResources& name()`, the module's resource
# table. The step runs again when a file of the folder or a header a script
# includes (found beside the script, then in the INCLUDE folders) changes; a
# fault in a script stops the build with its file and line.
function(ktn_resources target)
  cmake_parse_arguments(A "" "DIR;FUNCTION" "INCLUDE" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR resources)
  endif()
  get_filename_component(_dir ${A_DIR} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB _scripts CONFIGURE_DEPENDS ${_dir}/*.rc)
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS ${_dir}/*)
  set(_includes)
  foreach(_inc ${A_INCLUDE})
    get_filename_component(_abs ${_inc} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND _includes -I ${_abs})
  endforeach()
  set(_out ${CMAKE_CURRENT_BINARY_DIR}/${target}ResourceTable.cpp)
  add_custom_command(OUTPUT ${_out}
    COMMAND ktn-rc -o ${_out} -f ${A_FUNCTION} -d ${_out}.d ${_includes} ${_scripts}
    DEPENDS ktn-rc ${_files}
    DEPFILE ${_out}.d
    COMMENT "Compiling the resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${_out})
endfunction()
