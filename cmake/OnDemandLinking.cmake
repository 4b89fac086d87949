# Libraries opened on first call.
#
#   ktn_link_on_demand(TARGET LIBRARY...)
#
# TARGET (a shared library of ours) calls LIBRARY... (imported targets or full paths of system
# shared libraries, as pkg-config and find_package give them) without linking them: their
# headers and compile flags are TARGET's, and each function it calls in them is reached through
# a stub made when TARGET links (on-demand-stubs.py, from TARGET's objects), that opens the
# library the first time (KtnOnDemandResolve in PlatformCore). A program that loads TARGET and
# never draws never maps Cairo, Pango, libpng and the rest, whose mapping used to be most of a
# short run's time.
#
# The stubs are x86-64 code; elsewhere, or with -DKTN_ON_DEMAND_LIBRARIES=OFF, TARGET links the
# libraries as any library does.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(_on_demand_default ON)
else()
  set(_on_demand_default OFF)
endif()
option(KTN_ON_DEMAND_LIBRARIES "Open drawing's system libraries on first call" ${_on_demand_default})

# The shared-library files behind a list of link items (imported targets, paths, -l names are
# not expected here), through imported targets' own link items.
function(_ktn_library_files out)
  set(_files)
  foreach(_item IN LISTS ARGN)
    if(TARGET ${_item})
      get_target_property(_imported ${_item} IMPORTED)
      if(NOT _imported)
        # one of the tree's own (the tests' stand-in for a system library)
        list(APPEND _files $<TARGET_FILE:${_item}>)
        continue()
      endif()
      get_target_property(_type ${_item} TYPE)
      set(_location)
      if(NOT _type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(_location ${_item} IMPORTED_LOCATION)
        if(NOT _location)
          get_target_property(_configs ${_item} IMPORTED_CONFIGURATIONS)
          foreach(_config IN LISTS _configs)
            get_target_property(_location ${_item} IMPORTED_LOCATION_${_config})
            if(_location)
              break()
            endif()
          endforeach()
        endif()
      endif()
      if(_location)
        list(APPEND _files ${_location})
      endif()
      get_target_property(_links ${_item} INTERFACE_LINK_LIBRARIES)
      if(_links)
        _ktn_library_files(_inner ${_links})
        list(APPEND _files ${_inner})
      endif()
    elseif(IS_ABSOLUTE "${_item}" AND _item MATCHES "\\.so")
      list(APPEND _files ${_item})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _files)
  set(${out} ${_files} PARENT_SCOPE)
endfunction()

function(ktn_link_on_demand target)
  if(NOT KTN_ON_DEMAND_LIBRARIES)
    target_link_libraries(${target} PRIVATE ${ARGN})
    return()
  endif()
  _ktn_library_files(_files ${ARGN})
  if(NOT _files)
    message(FATAL_ERROR "ktn_link_on_demand(${target}): no shared library found in ${ARGN}")
  endif()
  # What compiling against them needs, without linking them.
  foreach(_item IN LISTS ARGN)
    if(TARGET ${_item})
      target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${_item},INTERFACE_INCLUDE_DIRECTORIES>)
      target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:${_item},INTERFACE_COMPILE_DEFINITIONS>)
      target_compile_options(${target} PRIVATE $<TARGET_PROPERTY:${_item},INTERFACE_COMPILE_OPTIONS>)
    endif()
  endforeach()
  foreach(_item IN LISTS ARGN)
    if(TARGET ${_item})
      get_target_property(_imported ${_item} IMPORTED)
      if(NOT _imported)
        add_dependencies(${target} ${_item})
      endif()
    endif()
  endforeach()
  set(_stubs ${CMAKE_CURRENT_BINARY_DIR}/${target}-on-demand.o)
  add_custom_command(TARGET ${target} PRE_LINK
                     COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/cmake/on-demand-stubs.py --out ${_stubs}
                             --assembler ${CMAKE_CXX_COMPILER} --objects $<TARGET_OBJECTS:${target}> --libraries ${_files}
                     COMMAND_EXPAND_LISTS VERBATIM)
  target_link_options(${target} PRIVATE ${_stubs})
  # the stubs are made again when their maker changes
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/on-demand-stubs.py)
  # A function none of the libraries has, nor anything else linked, stops the link rather than
  # the program (a sanitized build leaves its run-time's functions to the program).
  if(NOT KTN_SANITIZE)
    target_link_options(${target} PRIVATE LINKER:-z,defs)
  endif()
endfunction()
