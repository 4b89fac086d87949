# Sanitizer builds (clang only), each in a build folder of its own:
#   -DKTN_SANITIZE=address   AddressSanitizer with UndefinedBehaviorSanitizer (any
#                            report ends the program), plus the fuzz targets of fuzz/
#   -DKTN_SANITIZE=thread    ThreadSanitizer
# The options the runtimes read (suppressions of system libraries, failing
# exit codes) are given to every test program, and to other programs through
# the build folder's sanitizer-env.sh.
set(KTN_SANITIZE "" CACHE STRING "Sanitizers to build with: address (ASan and UBSan) or thread")
set_property(CACHE KTN_SANITIZE PROPERTY STRINGS "" address thread)

set(KTN_TEST_ENVIRONMENT "")
set(KTN_BUILD_FUZZERS OFF)
set(_supp ${PROJECT_SOURCE_DIR}/tools/sanitizers)

if(KTN_SANITIZE)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KTN_SANITIZE needs clang (configure with -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)")
  endif()
  add_compile_options(-fno-omit-frame-pointer -fno-optimize-sibling-calls)
  # -O1, as the sanitizers' authors advise: reports as exact, and a tenth
  # less to compile than -O2.
  foreach(_lang C CXX)
    string(REGEX REPLACE "(^| )-O2( |$)" "\\1-O1\\2" CMAKE_${_lang}_FLAGS_RELWITHDEBINFO
                         "${CMAKE_${_lang}_FLAGS_RELWITHDEBINFO}")
  endforeach()
endif()

if(KTN_SANITIZE STREQUAL "address")
  set(_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined)
  # Every library carries the coverage the fuzzer steers by; the targets of
  # fuzz/ add the fuzzer's own main.
  add_compile_options(${_flags} -fsanitize=fuzzer-no-link)
  add_link_options(${_flags})
  set(KTN_BUILD_FUZZERS ON)
  set(KTN_TEST_ENVIRONMENT
    "ASAN_OPTIONS=detect_stack_use_after_return=1:check_initialization_order=1:detect_leaks=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "LSAN_OPTIONS=suppressions=${_supp}/lsan.supp:print_suppressions=0")
elseif(KTN_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread)
  add_link_options(-fsanitize=thread)
  set(KTN_TEST_ENVIRONMENT
    "TSAN_OPTIONS=suppressions=${_supp}/tsan.supp:halt_on_error=0:exitcode=66:second_deadlock_stack=1")
elseif(KTN_SANITIZE)
  message(FATAL_ERROR "KTN_SANITIZE must be address or thread, not ${KTN_SANITIZE}")
endif()

# Every test program runs through `env` with these options, both when
# GoogleTest lists its tests and when each test runs (the programs a test
# starts inherit them).
if(KTN_TEST_ENVIRONMENT)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${KTN_TEST_ENVIRONMENT})
endif()

# The same options for programs run outside CTest (the fuzz targets, by
# tools/fuzz.sh): a shell file of the build folder to source.
if(KTN_SANITIZE)
  set(_lines "# Written by CMake: the sanitizer runtime options of this build.\n")
  foreach(_assignment IN LISTS KTN_TEST_ENVIRONMENT)
    string(APPEND _lines "export ${_assignment}\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/sanitizer-env.sh "${_lines}")
endif()
