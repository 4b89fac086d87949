# Helpers shared by every folder of the tree.

# ktn_library(NAME [SOURCES...] [INCLUDE dir...] [LIBS lib...])
# A shared library from the folder's src/*.cpp (plus extra sources), with the
# folder's include/ as its public include path.
function(ktn_library name)
  cmake_parse_arguments(A "" "" "SOURCES;INCLUDE;LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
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
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include ${A_INCLUDE})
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
  ktn_test_options(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# ktn_test_options(TARGET)
# How a test program's own files are compiled: optimised for debugging (-Og),
# which costs a third less to compile than the libraries' -O2; the libraries
# under test are built as they ship.
function(ktn_test_options target)
  target_compile_options(${target} PRIVATE -Og)
endfunction()
