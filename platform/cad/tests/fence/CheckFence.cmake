# Run by CTest with -P: compiles, with the include path of an application module (INCLUDES,
# a list), one file that includes an application header of the host, which must compile, and
# one that includes a header of the host's internals, which must not be found.
#   cmake -DCOMPILER=... -DINCLUDES=... -DDIR=... -P CheckFence.cmake
set(flags -std=c++20 -fsyntax-only)
foreach(dir IN LISTS INCLUDES)
  list(APPEND flags -I${dir})
endforeach()
execute_process(COMMAND ${COMPILER} ${flags} ${DIR}/ApplicationHeaders.cpp
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "an application header does not compile with the module's include path:\n${out}")
endif()
execute_process(COMMAND ${COMPILER} ${flags} ${DIR}/HostInternals.cpp
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "the module reaches the host's internals: cad/CadRbChain.h compiles with its include path")
endif()
if(NOT out MATCHES "CadRbChain\\.h'? ?(: No such file|file not found)")
  message(FATAL_ERROR "the internal header failed for another reason than not being found:\n${out}")
endif()
